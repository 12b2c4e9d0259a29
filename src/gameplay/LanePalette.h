#pragma once

namespace gameplay {

class Song;

// Gives the song's arrows the run's note palette: the receptors and hit effects of both sides,
// the heads and hold pieces as they spawn, and the on-screen lane buttons take the neutral art,
// tinted with their lane's colour (the notes take their receptor's tint as they move). The
// default palette changes nothing: the painted art as it is.
void ApplyLanePalette(Song& song);

}  // namespace gameplay
