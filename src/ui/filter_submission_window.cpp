/*
 * Qt form of the filter submission view. It builds the boxes, forwards the user's actions to the
 * FilterSubmissionEvents given to openSubmission, and converts text and positions between the
 * core's strings and the boxes. m_events is set only from openSubmission until closeSubmission or
 * a close, and each forwarding lambda checks it first, so nothing reaches a handler once it is
 * cleared. The setters of the start and end strings and of the scroll bar raise m_filling around
 * the change, so the signals it causes are not reported as the user's edits.
 */
#include "ui/filter_submission_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "service/filter_proposal.h"
#include "ui/main_window_parts.h"

namespace cb {

using window_parts::qs;
using window_parts::ss;

namespace {

// The core's texts end lines in CR LF; Qt's text boxes in LF.
QString toBox(const std::string& text) {
    // Each CR LF becomes a single LF, so a position counted in the box is one less per line end
    // than in the core's text.
    return qs(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::string fromBox(const QString& text) {
    // QString::replace works in place, so the const text is copied before its LF line ends become
    // CR LF.
    QString crlf = text;
    return ss(crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// A position in characters (code points) as the box counts it (UTF-16 units).
int boxIndex(const QString& text, std::size_t characters) {
    // A surrogate pair counts as one character, but a high surrogate in the last unit counts as
    // one unit. Example: "a😀b" is four units; 2 characters gives index 3. A count past the end
    // stops at text.size().
    int index = 0;
    for (std::size_t n = 0; n < characters && index < text.size(); ++n)
        index += text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return index;
}

// The other way round, counting each line end as the core's CR LF.
std::size_t corePosition(const QString& text, int index) {
    std::size_t characters = 0;
    // A low surrogate is skipped so that a pair counts once, and each LF counts 2 to match CR LF.
    // Example: in "ab\ncd" index 4 (before d) gives a, b = 2, the LF = 2, c = 1, so 5, which is
    // d's place in "ab\r\ncd".
    for (int i = 0; i < index && i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate()) continue;
        characters += text.at(i) == QLatin1Char('\n') ? 2 : 1;
    }
    return characters;
}

QPlainTextEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

}  // namespace

// Every widget is made with this window as its parent, so Qt deletes them along with the window.
FilterSubmissionWindow::FilterSubmissionWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      m_txtUrl(new QLineEdit(this)),
      m_txtSource(readOnlyBox(this, "txtSource")),
      m_txtStart(new QLineEdit(this)),
      m_txtEnd(new QLineEdit(this)),
      m_hScroll1(new QScrollBar(Qt::Horizontal, this)),
      m_command1(new QPushButton(QStringLiteral("Test"), this)),
      m_command2(new QPushButton(QStringLiteral("POST"), this)),
      m_label1(new QLabel(this)),
      m_txtCleaned(readOnlyBox(this, "txtCleaned")),
      m_txtErrors(readOnlyBox(this, "txtErrors")),
      m_txtInstructions(readOnlyBox(this, "txtInstructions")),
      m_txtAuthor(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmSubmit"));
    setWindowTitle(QStringLiteral("Cantabox - Submit a filter"));
    setWindowModality(Qt::WindowModal);
    resize(760, 720);
    m_txtUrl->setObjectName(QStringLiteral("txtUrl"));
    m_txtStart->setObjectName(QStringLiteral("txtStart"));
    m_txtEnd->setObjectName(QStringLiteral("txtEnd"));
    m_hScroll1->setObjectName(QStringLiteral("HScroll1"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setWordWrap(true);
    m_txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    m_txtAuthor->setReadOnly(true);
    m_txtSource->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtCleaned->setPlaceholderText(QString::fromLatin1(kCleanedTitle));
    // The mouse events of a QPlainTextEdit arrive at its viewport, not at the box itself, so the
    // filter watches the viewport.
    m_txtCleaned->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtInstructions, 2);
    auto* address = new QHBoxLayout;
    address->addWidget(new QLabel(QStringLiteral("Page address:"), this));
    address->addWidget(m_txtUrl, 1);
    address->addWidget(new QLabel(QStringLiteral("Author:"), this));
    address->addWidget(m_txtAuthor);
    layout->addLayout(address);
    layout->addWidget(m_txtSource, 3);
    auto* strings = new QGridLayout;
    strings->addWidget(new QLabel(QStringLiteral("Start string:"), this), 0, 0);
    strings->addWidget(m_txtStart, 0, 1);
    strings->addWidget(new QLabel(QStringLiteral("End string:"), this), 1, 0);
    strings->addWidget(m_txtEnd, 1, 1);
    strings->addWidget(new QLabel(QStringLiteral("The site's filters:"), this), 2, 0);
    strings->addWidget(m_hScroll1, 2, 1);
    strings->addWidget(m_command1, 0, 2);
    strings->addWidget(m_command2, 1, 2);
    layout->addLayout(strings);
    layout->addWidget(m_txtErrors, 1);
    layout->addWidget(new QLabel(QString::fromLatin1(kCleanedTitle), this));
    layout->addWidget(m_label1);
    layout->addWidget(m_txtCleaned, 3);

    connect(m_txtUrl, &QLineEdit::returnPressed, this, [this] {
        if (m_events) m_events->onAddressEntered();
    });
    connect(m_command1, &QPushButton::clicked, this, [this] {
        if (m_events) m_events->onTest();
    });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        if (m_events) m_events->onPost();
    });
    for (QLineEdit* edit : {m_txtStart, m_txtEnd})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // setText and typing both emit textChanged; m_filling tells the two apart.
            if (m_events && !m_filling) m_events->onStringsEdited();
        });
    connect(m_hScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_events && !m_filling) m_events->onFilterScrolled(value);
    });
}

// The handler is stored before showing, so submissionOpen is already true by the time the window
// appears.
void FilterSubmissionWindow::openSubmission(FilterSubmissionEvents& events) {
    m_events = &events;
    show();
    raise();
    activateWindow();
}

// hide() sends no close event, so a close asked for by the core does not call onClosed.
void FilterSubmissionWindow::closeSubmission() {
    m_events = nullptr;
    hide();
}

void FilterSubmissionWindow::closeEvent(QCloseEvent* event) {
    // std::exchange clears m_events before onClosed runs, so onClosed is called at most once per
    // opening and submissionOpen is already false inside it.
    if (FilterSubmissionEvents* events = std::exchange(m_events, nullptr)) events->onClosed();
    QWidget::closeEvent(event);
}

bool FilterSubmissionWindow::eventFilter(QObject* watched, QEvent* event) {
    // The box has already moved its cursor on the press, so on release position() is the clicked
    // point, or the end of a dragged selection; it is passed on in the core's count.
    if (watched == m_txtCleaned->viewport() && event->type() == QEvent::MouseButtonRelease &&
        m_events) {
        const int at = m_txtCleaned->textCursor().position();
        m_events->onCleanedClicked(corePosition(m_txtCleaned->toPlainText(), at));
    }
    // The event is never swallowed, so the box still handles the release itself.
    return QWidget::eventFilter(watched, event);
}

void FilterSubmissionWindow::setInstructions(const std::string& text) {
    m_txtInstructions->setPlainText(toBox(text));
}
void FilterSubmissionWindow::setPageAddress(const std::string& address) {
    m_txtUrl->setText(qs(address));
}
std::string FilterSubmissionWindow::pageAddress() const { return ss(m_txtUrl->text()); }
void FilterSubmissionWindow::setSource(const std::string& html) {
    m_txtSource->setPlainText(qs(html));
}

// start and length are in the core's characters. setSource fills this box with qs alone, not
// toBox, so only surrogate pairs are converted here. An anchor at from with the cursor moved to to
// selects the span, and a start past the end gives an empty selection at the end.
void FilterSubmissionWindow::selectSource(std::size_t start, std::size_t length) {
    const QString text = m_txtSource->toPlainText();
    const int from = boxIndex(text, start);
    const int to = boxIndex(text, start + length);
    QTextCursor cursor = m_txtSource->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    m_txtSource->setTextCursor(cursor);
    m_txtSource->ensureCursorVisible();
}

void FilterSubmissionWindow::setStartString(const std::string& text) {
    // setText emits textChanged at once, before returning, so the flag covers it.
    m_filling = true;
    m_txtStart->setText(qs(text));
    m_filling = false;
}
std::string FilterSubmissionWindow::startString() const { return ss(m_txtStart->text()); }
void FilterSubmissionWindow::setEndString(const std::string& text) {
    m_filling = true;
    m_txtEnd->setText(qs(text));
    m_filling = false;
}
std::string FilterSubmissionWindow::endString() const { return ss(m_txtEnd->text()); }
void FilterSubmissionWindow::setCleaned(const std::string& text) {
    m_txtCleaned->setPlainText(toBox(text));
}
std::string FilterSubmissionWindow::cleaned() const { return fromBox(m_txtCleaned->toPlainText()); }
void FilterSubmissionWindow::setErrors(const std::string& text) {
    m_txtErrors->setPlainText(toBox(text));
}
std::string FilterSubmissionWindow::errors() const { return fromBox(m_txtErrors->toPlainText()); }
void FilterSubmissionWindow::setAuthor(const std::string& login) {
    m_txtAuthor->setText(qs(login));
}
void FilterSubmissionWindow::setLabel(const std::string& text) { m_label1->setText(toBox(text)); }

// The range is 0 to count - 1, and 0 to 0 for no filters; the bar is usable only with two or more.
// Example: count 3, index 1 gives range 0 to 2, value 1, enabled. The flag keeps these changes
// from reaching onFilterScrolled.
void FilterSubmissionWindow::setFilterScroll(int count, int index) {
    m_filling = true;
    m_hScroll1->setRange(0, count > 0 ? count - 1 : 0);
    m_hScroll1->setValue(index);
    m_hScroll1->setEnabled(count > 1);
    m_filling = false;
}

}  // namespace cb
