#pragma once

class QString;
class QWidget;

namespace brindlemoor {

// The program's only messages: a failed load or save.
class ErrorMessages {
  public:
    virtual ~ErrorMessages() = default;
    virtual void showError(QWidget* owner, const QString& text) = 0;
};

// A modal warning box with one OK button.
class QtErrorMessages final : public ErrorMessages {
  public:
    void showError(QWidget* owner, const QString& text) override;
};

inline constexpr const char* kMessageTitle = "Brindlemoor Editor";

}  // namespace brindlemoor
