/*
 * Runs Qt's open dialog for one existing file and returns its path in the file system's encoding.
 */
#include "ui/seams/StateFileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "ui/platform/CoreText.h"

namespace brindlemoor {

StateFileDialog::Result QtStateFileDialog::show(QWidget* owner, const std::string& startFrom,
                                                std::string& chosen) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const char* filter : kStateFileFilters) filters << QString::fromLatin1(filter);
    dialog.setNameFilters(filters);
    if (!startFrom.empty()) dialog.selectFile(fromCoreText(startFrom));
    if (dialog.exec() != QDialog::Accepted) return Result::Cancelled;

    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no usable path counts as Failed, leaving chosen untouched.
    if (files.isEmpty() || files.constFirst().isEmpty()) return Result::Failed;
    // Only the first selected file is taken; ExistingFile mode allows just one.
    chosen = toCoreFileName(files.constFirst());
    return Result::Chosen;
}

}  // namespace brindlemoor
