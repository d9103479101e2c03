// Platform-internal: what the graph table asks of the movies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens the movie file as a new graph showing its first frame; -1 when it
// does not open, holds no video, has a frame beyond the graph limits or
// cannot be decoded.
int OpenMovieGraph(const std::string& path);
// Closes the movie behind a graph that is being released.
void ForgetMovie(int graph);
// Closes every movie (all graphs are being released).
void ForgetAllMovies();

// The same from bytes in memory, decoding at most `frameBudget` frames in
// all (the fuzz target's bound).
int OpenMovieGraphFromMemory(const std::uint8_t* bytes, std::size_t size, int frameBudget);
