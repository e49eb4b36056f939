// The editor program exactly as app/main.cpp starts it, reporting its first frame.
#include "bench/startup/FirstExposeProbe.h"
#include "ui/platform/EditorProgram.h"

int main(int argc, char* argv[]) {
    return brindlemoor::runEditorProgram(argc, argv, reportFirstExposeAndQuit);
}
