/*
 * Declares FontDialog and runFontDialog. The box accessors expose the dialog's own widgets so
 * callers can read or set them directly, and setColour changes the colour as the colour button
 * does, redrawing the preview.
 */
#pragma once
// The font dialog: face, a size within the request's limits, colour and the
// four effects, with a preview.

#include <QDialog>

#include "platform/view.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace cb {

class FontDialog final : public QDialog {
    Q_OBJECT
public:
    FontDialog(const FontRequest& request, QWidget* parent = nullptr);

    FontChoice choice() const;
    QFontComboBox* faceBox() const { return m_face; }
    QSpinBox* sizeBox() const { return m_size; }
    QCheckBox* boldBox() const { return m_bold; }
    QCheckBox* italicBox() const { return m_italic; }
    QCheckBox* underlineBox() const { return m_underline; }
    QCheckBox* strikeOutBox() const { return m_strikeOut; }
    void setColour(const QColor& colour);

private:
    void updatePreview();

    // A copy of the request, kept for the charset that choice() returns unchanged.
    FontRequest m_request;
    QFontComboBox* m_face = nullptr;
    QSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QPushButton* m_colourButton = nullptr;
    QLabel* m_preview = nullptr;
    QColor m_colour;
};

// Empty when the dialog is cancelled or closed without OK.
std::optional<FontChoice> runFontDialog(QWidget* parent, const FontRequest& request);

}  // namespace cb
