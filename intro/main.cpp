// logo: the intro program with the maker's identification banner, logo animation and chime.
#include "intro/intro.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    static constexpr korvane::ProgramInfo info{
        .name = "logo",
        .window_title = "Korvane logo",
        .summary = "the Korvane intro: identification screen, logo animation and chime",
        .data_files = {},
    };
    return korvane::run_program(argc, argv, info, korvane::run_intro);
}
