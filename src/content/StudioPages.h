#pragma once
// StudioPages: the web addresses the settings pop-up's page buttons open, all in one place.
// Until the studio has pages of its own they point at the reserved documentation domain.

namespace content::studioPages {

inline constexpr const char* community = "https://example.com/wrinkle-free/community";
inline constexpr const char* news = "https://example.com/wrinkle-free/news";
inline constexpr const char* photos = "https://example.com/wrinkle-free/photos";
inline constexpr const char* videos = "https://example.com/wrinkle-free/videos";
inline constexpr const char* site = "https://example.com/wrinkle-free/";

} // namespace content::studioPages
