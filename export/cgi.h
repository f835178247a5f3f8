// kelvorn-export as a CGI program, run by the router's own web server: the
// HTTP header of the document, or a refusal that says why.
#ifndef KELVORN_EXPORT_CGI_H
#define KELVORN_EXPORT_CGI_H

#include <cstdio>

#include "export/pipeline.h"

// The header of a document of `format`: its content type, then the blank
// line that ends the header (the status is the web server's 200).
void WriteCgiHeader(ExportFormat format, FILE* out);

// The header of a refusal, status 500, whose body of plain text follows.
void WriteCgiRefusalHeader(FILE* out);

#endif
