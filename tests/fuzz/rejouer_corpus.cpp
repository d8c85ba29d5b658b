// Runs every input of the fuzzing corpus (the seeds and each input that once found a fault)
// through the fuzz target, as an ordinary test.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rejouer_corpus CORPUS-FOLDER\n");
        return 2;
    }
    int entrees = 0;
    for (const auto& f : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream flux(f.path(), std::ios::binary);
        const std::string octets((std::istreambuf_iterator<char>(flux)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
        ++entrees;
    }
    std::printf("%d inputs replayed\n", entrees);
    return entrees > 0 ? 0 : 1;
}
