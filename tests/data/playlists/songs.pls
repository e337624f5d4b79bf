[playlist]
File1=C:\Music\Nena - 99 Luftballons.mp3
Title1=Nena - 99 Luftballons
Length1=231
File2=C:\Music\Aha.mp3
Title2=a-ha - Take On Me
Length2=-1
File3=C:\Music\x.mp3
Title3=XYZ
Length3=3
NumberOfEntries=3
Version=2
