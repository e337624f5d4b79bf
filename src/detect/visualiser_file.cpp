#include "detect/visualiser_file.h"

#include "base/files.h"

namespace cb {

std::string defaultVisualiserMessageFile() {
    static constexpr const char* kLines[] = {
        "[font00]",
        "face=tahoma",
        "bold=1",
        "ital=0",
        "",
        "[message00]",
        "text= I know all about you ",
        "font=0",
        "fade=0.1",
        "time=2.5",
        "size=25",
        "growth=2.0",
        "x=0.5",
        "y=0.5",
        "randr=100",
        "randg=100",
        "randb=100",
        "randx=0.1",
        "randy=0.1",
    };
    std::string content;
    for (const char* line : kLines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

bool ensureVisualiserMessageFile(const std::string& path) {
    if (fileExists(path)) return true;
    return writeFileAtomically(path, defaultVisualiserMessageFile());
}

}  // namespace cb
