// Reading a GLSL compiler's info log: the first error it reports, as "<file>:<line>: <what>".
//   1. error = RenderGl::DescribeCompileLog("shaders/a.frag", log);  // "shaders/a.frag:12: syntax
//   error ..."
// The log is the driver's text, so anything in it is read without trusting it: a line number
// that is no number the program can hold is left out rather than read.
#pragma once

#include <string>

namespace RenderGl {

// "<file>:<line>: <what>" from a compiler's info log: the first line that reports an error,
// with the line number in either form drivers print ("0:12(5): error: ..." or "0(12) : error
// ..."); without a line number (or with one out of range), "<file>: <what>"; without an error
// line, "<file>: <first line of the log>".
std::string DescribeCompileLog(const std::string& file, const std::string& log);

}  // namespace RenderGl
