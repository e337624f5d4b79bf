/*
 * Modal font picker built from a FontRequest. The widgets start from the request, each change to a
 * widget or to the colour redraws the preview through updatePreview, and choice() reads the
 * widgets back into a FontChoice. runFontDialog runs it with exec and returns a choice only when
 * OK was pressed.
 */
#include "ui/font_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/standard_dialogs.h"

namespace cb {

FontDialog::FontDialog(const FontRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request), m_colour(fromStoredColour(request.colour)) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(tr("Font"));
    m_face = new QFontComboBox(this);
    m_face->setCurrentFont(QFont(QString::fromStdString(request.face)));
    m_size = new QSpinBox(this);
    m_size->setRange(request.minPoints, request.maxPoints);
    // The size box starts at 10 points moved into the request's limits: with limits 12 to 72 it
    // starts at 12.
    m_size->setValue(std::clamp(10, request.minPoints, request.maxPoints));
    m_size->setSuffix(tr(" pt"));
    m_bold = new QCheckBox(tr("&Bold"), this);
    // A weight of 600 or more ticks Bold. choice() writes back 700 or 400, so a weight of 600
    // returns as 700 and 500 as 400.
    m_bold->setChecked(request.weight >= 600);
    m_italic = new QCheckBox(tr("&Italic"), this);
    m_underline = new QCheckBox(tr("&Underline"), this);
    m_strikeOut = new QCheckBox(tr("Stri&keout"), this);
    m_colourButton = new QPushButton(tr("&Colour..."), this);
    m_preview = new QLabel(tr("AaBbYyZz"), this);
    m_preview->setMinimumHeight(48);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(tr("&Font:"), m_face);
    form->addRow(tr("&Size:"), m_size);
    auto* effects = new QHBoxLayout;
    // The casts give the initializer list one element type, as the four boxes are passed as
    // widgets.
    for (QWidget* box : {static_cast<QWidget*>(m_bold), static_cast<QWidget*>(m_italic),
                         static_cast<QWidget*>(m_underline), static_cast<QWidget*>(m_strikeOut)})
        effects->addWidget(box);
    form->addRow(tr("Effects:"), effects);
    form->addRow(tr("Colour:"), m_colourButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_preview);
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_face, &QFontComboBox::currentFontChanged, this, &FontDialog::updatePreview);
    connect(m_size, &QSpinBox::valueChanged, this, &FontDialog::updatePreview);
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        connect(box, &QCheckBox::toggled, this, &FontDialog::updatePreview);
    // getColor returns an invalid colour when cancelled, so the old colour stays.
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_colour, this);
        if (chosen.isValid()) setColour(chosen);
    });
    // The signals fire only on later changes, so the first preview is drawn here.
    updatePreview();
}

void FontDialog::setColour(const QColor& colour) {
    m_colour = colour;
    updatePreview();
}

void FontDialog::updatePreview() {
    QFont font = m_face->currentFont();
    font.setPointSize(m_size->value());
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    m_preview->setFont(font);
    QPalette palette = m_preview->palette();
    palette.setColor(QPalette::WindowText, m_colour);
    m_preview->setPalette(palette);
    m_colourButton->setIcon([this] {
        QPixmap swatch(16, 16);
        swatch.fill(m_colour);
        return QIcon(swatch);
    }());
}

FontChoice FontDialog::choice() const {
    FontChoice choice;
    choice.face = m_face->currentFont().family().toStdString();
    // Whole points become tenths: 12 points is stored as 120.
    choice.tenthsOfPoint = m_size->value() * 10;
    choice.colour = toStoredColour(m_colour);
    choice.weight = m_bold->isChecked() ? 700 : 400;
    choice.italic = m_italic->isChecked();
    choice.underline = m_underline->isChecked();
    choice.strikeOut = m_strikeOut->isChecked();
    // The charset is not shown in the dialog; the request's value is returned unchanged.
    choice.charset = m_request.charset;
    return choice;
}

// The dialog lives on the stack, so its choice is read before it is destroyed at return.
std::optional<FontChoice> runFontDialog(QWidget* parent, const FontRequest& request) {
    FontDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace cb
