#include "export/cgi.h"

// The content type of each format, by the conventions of its readers; the
// metrics' is the text format's version that Prometheus asks for.
struct ContentType {
    ExportFormat format;
    const char* type;
};

static constexpr ContentType kContentTypes[] = {
    {FORMAT_JSON, "application/json"},
    {FORMAT_PROMETHEUS, "text/plain; version=0.0.4; charset=utf-8"},
    {FORMAT_SVG, "image/svg+xml"},
    {FORMAT_HTML, "text/html; charset=utf-8"},
};

static constexpr bool EveryFormatInItsPlace()
{
    for (int format = 0; format < kExportFormatCount; ++format) {
        if (kContentTypes[format].format != format)
            return false;
    }
    return sizeof kContentTypes / sizeof kContentTypes[0] == kExportFormatCount;
}
static_assert(EveryFormatInItsPlace(), "a content type for each format, in the order of the formats");

// A header's lines end in CR LF, as HTTP's do; servers take them either way.
void WriteCgiHeader(ExportFormat format, FILE* out)
{
    fprintf(out, "Content-Type: %s\r\n\r\n", kContentTypes[format].type);
}

void WriteCgiRefusalHeader(FILE* out)
{
    fputs("Status: 500 Internal Server Error\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n", out);
}
