#pragma once

// The HTML report's page around its data: the document from its start to
// the inside of its JSON data element, and from there to its end, each as
// pieces ending in a null pointer. Generated with app/report/embed.py into
// HtmlPage.cpp. Internal to the library: not installed.

namespace app_detail {

extern const char* const kHtmlPageHead[];
extern const char* const kHtmlPageTail[];

}  // namespace app_detail
