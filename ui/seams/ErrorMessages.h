#pragma once

#include <string>

class QString;
class QWidget;

namespace brindlemoor {

// The program's only messages: a failed load or save, and the one question,
// asked before a save would replace a party that changed on disk.
class ErrorMessages {
  public:
    virtual ~ErrorMessages() = default;
    virtual void showError(QWidget* owner, const QString& text) = 0;
    // True for "Overwrite", false for "Cancel".
    virtual bool askOverwrite(QWidget* owner, const QString& text) = 0;
};

// Modal boxes: a warning with one OK button, and the question with
// "Overwrite" and "Cancel", Cancel the default.
class QtErrorMessages final : public ErrorMessages {
  public:
    void showError(QWidget* owner, const QString& text) override;
    bool askOverwrite(QWidget* owner, const QString& text) override;
};

inline constexpr const char* kMessageTitle = "Brindlemoor Editor";

// The question for the state fileName (as the file system spells it).
QString overwriteQuestion(const std::string& fileName);

}  // namespace brindlemoor
