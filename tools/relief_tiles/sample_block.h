#pragma once

#include <filesystem>

namespace relief {

// relief-tiles sample DIR: the synthetic sample block, sixteen complete tiles for latitudes 30
// to 33 by longitudes 88 to 91, the same bytes on every run; existing tiles are replaced.
void writeSampleBlock(const std::filesystem::path& directory);

}  // namespace relief
