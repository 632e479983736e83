#pragma once
// HttpGet: a GET planned and sent exactly as HttpAccess sends it, for callers that must know
// more than the body: how the request ended (an answer, or why none came) and its status.
// It can also verify the server's certificate, which HttpAccess never does: a request that
// carries a credential must not hand it to a forged server.

#include <string>
#include <string_view>

#include "common/text_types.h"
#include "http/http_transport.h"

struct PeerVerification {
  bool verify = false;
  // Certificates (PEM) trusted instead of the system's authorities; empty: the system's.
  std::string trustedCertificatePem;
};

// headers, cookies and noRedirect as for HttpAccess: with cookies given (even empty) the
// process's cookie store stays out and a non-empty text goes as the Cookie line. A URL
// HttpAccess would refuse comes back NotSent, with nothing sent.
RawAnswer HttpGet(std::string_view url, std::string_view headers, const Text* cookies,
                  bool noRedirect, const PeerVerification& peer = {});
