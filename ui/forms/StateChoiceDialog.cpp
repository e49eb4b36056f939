#include "ui/forms/StateChoiceDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/FontSubstitutes.h"

namespace brindlemoor {

StateChoiceDialog::StateChoiceDialog(QWidget* owner, const std::string& fileName,
                                     const std::vector<std::string>& names)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmChooseState"));
    setWindowTitle(QStringLiteral("Open State"));
    setFont(windowFont());

    const QString file =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName();
    const QString question =
        QStringLiteral("\"%1\" holds several states. Open which one?").arg(file);
    lblStates = new QLabel(question, this);
    lblStates->setObjectName(QStringLiteral("lblStates"));
    lblStates->setTextFormat(Qt::PlainText);  // a file name is no markup
    lblStates->setWordWrap(true);

    lstStates = new QListWidget(this);
    lstStates->setObjectName(QStringLiteral("lstStates"));
    lstStates->setAccessibleName(QStringLiteral("States"));
    lstStates->setAccessibleDescription(question);
    lstStates->setSelectionMode(QAbstractItemView::SingleSelection);
    lblStates->setBuddy(lstStates);
    for (const std::string& name : names) {
        // The names come from the file: shown as they are, never as markup.
        lstStates->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    if (lstStates->count() > 0) lstStates->setCurrentRow(0);
    // Enter is the Open button's, as the default; a double click opens too.
    connect(lstStates, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    open->setObjectName(QStringLiteral("btnOpen"));
    open->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStates);
    layout->addWidget(lstStates);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lstStates->setFocus();
}

std::optional<std::size_t> StateChoiceDialog::choose(QWidget* owner, const std::string& fileName,
                                                     const std::vector<std::string>& names) {
    StateChoiceDialog dialog(owner, fileName, names);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const int row = dialog.lstStates->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= names.size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

}  // namespace brindlemoor
