#pragma once
// The filter submission window: the page's HTML, the start and end strings
// to test against it, the cleaned result and the errors, and a scroll over the
// site's existing filters. The window shows beside the main window and blocks
// it (window-modal) without a nested event loop; what the user does comes
// back through FilterSubmissionEvents. Positions and lengths are in characters.

#include <cstddef>
#include <string>

namespace cb {

class FilterSubmissionEvents {
public:
    virtual ~FilterSubmissionEvents() = default;
    // Enter in the address box.
    virtual void onAddressEntered() = 0;
    // "Test" (Command1) and "POST" (Command2).
    virtual void onTest() = 0;
    virtual void onPost() = 0;
    // The start or end string was edited by the user.
    virtual void onStringsEdited() = 0;
    // HScroll1 moved to the site's existing filter number `index`.
    virtual void onFilterScrolled(int index) = 0;
    // A click in the cleaned text, at this character.
    virtual void onCleanedClicked(std::size_t position) = 0;
    // The user closed the window.
    virtual void onClosed() = 0;
};

class FilterSubmissionView {
public:
    virtual ~FilterSubmissionView() = default;
    // Shows the window, telling `events` what the user does until it closes.
    virtual void openSubmission(FilterSubmissionEvents& events) = 0;
    // Closes the window; no event follows.
    virtual void closeSubmission() = 0;
    virtual bool submissionOpen() const = 0;

    virtual void setInstructions(const std::string& text) = 0;
    virtual void setPageAddress(const std::string& address) = 0;
    virtual std::string pageAddress() const = 0;
    virtual void setSource(const std::string& html) = 0;
    virtual void selectSource(std::size_t start, std::size_t length) = 0;
    virtual void setStartString(const std::string& text) = 0;
    virtual std::string startString() const = 0;
    virtual void setEndString(const std::string& text) = 0;
    virtual std::string endString() const = 0;
    virtual void setCleaned(const std::string& text) = 0;
    virtual std::string cleaned() const = 0;
    virtual void setErrors(const std::string& text) = 0;
    virtual std::string errors() const = 0;
    virtual void setAuthor(const std::string& login) = 0;
    // Label1, above the cleaned text.
    virtual void setLabel(const std::string& text) = 0;
    // HScroll1: `count` existing filters, showing number `index`; hidden
    // when there is none.
    virtual void setFilterScroll(int count, int index) = 0;
};

}  // namespace cb
