/*
 * Makes a uniquely named folder under the system's temporary path and deletes it on destruction.
 */
#include "tests/game_server/temp_dir.h"

#include <stdlib.h>  // for mkdtemp

#include <stdexcept>
#include <system_error>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "game-server-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so pattern must be modifiable.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
