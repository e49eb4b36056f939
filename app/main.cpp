/*
 * Program entry that hands the command line to runEditorProgram unchanged.
 */
#include "ui/platform/EditorProgram.h"

int main(int argc, char* argv[]) {
    return brindlemoor::runEditorProgram(argc, argv);
}
