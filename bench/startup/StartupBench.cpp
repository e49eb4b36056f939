// Starts the editor and the bare QMainWindow program in turn and times each
// from process start to its first shown window (the "shown" line it writes):
// wall-clock time, and the CPU time the program had used by then. Both load
// the font list, whose cost grows with the fonts installed: the count is
// printed first (bench/startup/many-fonts.sh installs over 2,000).
//   brindlemoor_bench_startup [RUNS]    (default 30 runs of each)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double wallMs = -1;  // from spawning the program to its "shown" line
    double cpuMs = -1;   // the CPU time it had used by then
};

// One start of the program; negative times on failure.
Sample timeToFirstWindow(const char* program) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return {};
    }

    std::string output;
    char buffer[64];
    Sample sample;
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = output.find("shown ");
        if (at != std::string::npos && output.find('\n', at) != std::string::npos) {
            sample.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            sample.cpuMs = std::atof(output.c_str() + at + 6) / 1000.0;
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? sample : Sample{};
}

struct Summary {
    double median, mean, min, max;
};

Summary summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(n),
            values.front(), values.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const char* programs[] = {EDITOR_PROGRAM, BARE_PROGRAM};
    const char* names[] = {"editor", "bare with menu bar"};

    if (std::FILE* fonts = ::popen("fc-list | wc -l", "r")) {
        char count[32] = {};
        if (std::fgets(count, sizeof count, fonts) != nullptr)
            std::printf("fonts installed (fc-list | wc -l): %s", count);
        ::pclose(fonts);
    }

    // One unmeasured start of each warms the file cache and font caches.
    for (const char* program : programs) {
        if (timeToFirstWindow(program).wallMs < 0) {
            std::fprintf(stderr, "%s did not show a window (is a display set?)\n", program);
            return 1;
        }
    }
    std::vector<double> wall[2], cpu[2];
    for (int run = 0; run < runs; ++run) {
        // Alternate the order so that neither always runs second.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            const Sample sample = timeToFirstWindow(programs[which]);
            if (sample.wallMs < 0) {
                std::fprintf(stderr, "%s failed\n", programs[which]);
                return 1;
            }
            wall[which].push_back(sample.wallMs);
            cpu[which].push_back(sample.cpuMs);
        }
    }
    for (auto [label, times] : {std::pair{"wall", wall}, std::pair{"cpu", cpu}}) {
        Summary summary[2];
        for (int which = 0; which < 2; ++which) {
            summary[which] = summarise(times[which]);
            std::printf("%-4s %-18s median %7.2f ms  mean %7.2f ms  min %7.2f ms  max %7.2f ms\n",
                        label, names[which], summary[which].median, summary[which].mean,
                        summary[which].min, summary[which].max);
        }
        std::printf("%-4s editor / bare      median ratio %.3f  (%d runs each)\n", label,
                    summary[0].median / summary[1].median, runs);
    }
    return 0;
}
