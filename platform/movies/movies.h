// Movies: a movie file (".avi", ".mp4", ".mpg", ".ogv" in any letter case)
// loads through LoadGraphFromFile as a graph whose pixels are the movie's
// current frame, so everything that draws graphs (and cells cut from it)
// shows the movie. Files are read through the file layer, so archives serve
// them. Decoding runs on the main thread: UpdateMovies, once per frame,
// brings every playing movie's graph up to its time, which follows the
// installed PlatformClock scaled by the play speed. A movie's sound plays
// through a voice of the mixer that follows the picture's clock.
//
// Every call takes the graph handle; -1 for a graph that is not a movie.
#pragma once

#include <cstdint>
#include <string_view>

// Whether the name ends in one of the four movie extensions.
bool IsMovieFile(std::string_view path);

// Starts or resumes playing from the current position. -1 for any graph
// that is not a movie: this is how callers tell the two apart.
int StartMovie(int graph);
// Stops at the current position.
int PauseMovie(int graph);
// Shows the frame at `milliseconds` (decoded on from the key frame before
// it); the clock of the movie goes on from there.
int SetMoviePosition(int graph, int milliseconds);
// The position in milliseconds.
int GetMovieTime(int graph);
// 1.0 is normal speed; the position so far is kept.
int SetMoviePlaySpeed(int graph, double rate);
// 0..10000, attenuation in hundredths of a decibel below full.
int SetMovieSoundVolume(int graph, int volume);
// 1 while playing, 0 when paused or past the last frame's time.
int GetMoviePlayState(int graph);
// The stream's frame count, else its duration times its frame rate.
int GetMovieTotalFrames(int graph);
// Microseconds per frame.
int GetMovieFrameTime(int graph);

// Once per frame: every playing movie decodes up to its time; late frames are
// dropped unconverted, the last one is converted into the graph.
void UpdateMovies();

// The number of open movies.
int CountMovies();
