#pragma once
// Whether the frames of this run are seen: an active renderer that is not
// the null backend. Effects and poses that nobody can see skip their work
// when this is false (headless runs, tests without a renderer).
namespace engine {

namespace detail {
// Kept by SetActiveRenderer: a crowd's effects ask many times a frame.
inline bool gFramesAreDrawn = false;
}  // namespace detail

inline bool FramesAreDrawn() { return detail::gFramesAreDrawn; }

}  // namespace engine
