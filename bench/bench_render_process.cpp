// The renderer's whole process on the default picture against gnuplot drawing the same picture
// (the axes, the triangle and the triangle through the images of its vertices, 500 x 500 PNG),
// the two started in turn within each iteration so that both see the same machine load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The same picture for gnuplot: the world window, the two triangles, the axes through the origin.
// Its output file is named on the command line, before the script.
constexpr const char *kGnuplotScript = R"(set terminal png size 500,500
set output picture
set xrange [-2:17]
set yrange [-1.5:6]
set xzeroaxis lt 1 lc rgb 'red'
set yzeroaxis lt 1 lc rgb 'red'
set object 1 polygon from 0,0 to 4,1 to 1,4 to 0,0 fs empty border rgb '#00a0a0'
set object 2 polygon from 2,-1 to 16,5 to -1,4 to 2,-1 fs empty border rgb '#a000a0'
plot NaN notitle
)";

// Seconds the process took from its start to its end, or a negative number if it failed.
double runProcess(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RendererAgainstGnuplot(benchmark::State &state)
{
    // Both write their pictures into one folder of their own.
    char folder[] = "/tmp/nt-bench-render-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("cannot make a folder for the pictures");
        return;
    }
    const std::string dir = folder;
    const std::string script = dir + "/picture.gp";
    if (std::FILE *f = std::fopen(script.c_str(), "w")) {
        std::fputs(kGnuplotScript, f);
        std::fclose(f);
    }
    const std::vector<std::string> renderer{NT_RENDERER, "-o", dir + "/renderer.png"};
    const std::vector<std::string> gnuplot{"gnuplot", "-e", "picture='" + dir + "/gnuplot.png'", script};
    const auto cleanUp = [&] {
        for (const char *name : {"/picture.gp", "/renderer.png", "/gnuplot.png"})
            unlink((dir + name).c_str());
        rmdir(folder);
    };
    if (runProcess(gnuplot) < 0) {
        cleanUp();
        state.SkipWithError("gnuplot is not installed (Debian: gnuplot-nox) or failed");
        return;
    }
    double rendererTotal = 0, gnuplotTotal = 0;
    for (auto _ : state) {
        const double r = runProcess(renderer);
        const double g = runProcess(gnuplot);
        if (r < 0 || g < 0) {
            state.SkipWithError("a process failed");
            break;
        }
        rendererTotal += r;
        gnuplotTotal += g;
        state.SetIterationTime(r);
    }
    cleanUp();
    const double n = double(state.iterations());
    if (n > 0 && gnuplotTotal > 0) {
        state.counters["renderer_ms"] = 1e3 * rendererTotal / n;
        state.counters["gnuplot_ms"] = 1e3 * gnuplotTotal / n;
        // The target: at most 0.3.
        state.counters["renderer_per_gnuplot"] = rendererTotal / gnuplotTotal;
    }
}
// The iteration time is the renderer's; gnuplot's is in the counters.
BENCHMARK(BM_RendererAgainstGnuplot)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
