#pragma once
// The start-up benchmark's probe and trivial page, shared by the backend's benchmark and the
// bare WebKit window that the benchmark measures it against.
#include <string_view>

namespace pv::shell::gtk {

// Set PV_STARTUP_PROBE to a file path to have the backend append one line
// "<webview label> <nanoseconds since the epoch> <CPU nanoseconds>" when the first page load of
// the process finishes; the start-up benchmark reads it. The CPU figure is the time this process
// and every process below it (the web and network processes) have run so far, which a loaded
// machine stretches far less than the wall time.
inline constexpr const char* kStartupProbeVariable = "PV_STARTUP_PROBE";

// The benchmark's trivial page: a heading, a line of text and one command call through the
// page API when there is one.
inline constexpr const char* kStartupTrivialPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>Plovencade</title><style>body{font:14px sans-serif;margin:2em}</style></head>
<body><h1>Plovencade</h1><p id="state">starting</p>
<script>var api = window.__PLOVENCADE__;
if (api) api.invoke('ready', {}).then((v) => { document.getElementById('state').textContent = v; });</script>
</body></html>)";

// Appends the probe line to the probe file, once per process.
void write_startup_probe(std::string_view label);

}  // namespace pv::shell::gtk
