// trawlix-fake-cli: the program's command line, the same code as `trawlix --update-all` and
// `trawlix --collect`, wired to a fake service that runs elsewhere (a test's process), so
// the tests run it as a process of its own, start it twice at once, and kill it.
//
//   trawlix-fake-cli SERVICE_PORT CERTIFICATE_PEM_FILE PROGRAM_FOLDER [trawlix arguments...]
//
// PROGRAM_FOLDER stands for the program's folder: the database beside the program and the
// browser's profile are there. The pauses and waits are short, as in the other tests.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/command_line_run.h"
#include "fields/local_utf8.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string port = argv[1];
  std::ifstream pemFile(argv[2]);
  std::stringstream pem;
  pem << pemFile.rdbuf();

  CommandLineSetup setup;
  setup.programDirectory = Utf8ToLocal(argv[3]);
  setup.endpoints.shortLinkHost = "localhost:" + port;
  setup.endpoints.shareHost = "127.0.0.1:" + port;
  setup.endpoints.webHost = setup.endpoints.shareHost;
  setup.endpoints.mobileHost = setup.endpoints.shareHost;
  setup.timings.pauseAfterNewWorkMilliseconds = 10;
  setup.timings.emptyPageRetryPauseMilliseconds = 50;
  setup.download.connectTimeoutMilliseconds = 5000;
  setup.download.stallTimeoutSeconds = 5;
  setup.download.trustedCertificatePem = pem.str();
  setup.adjustWebSession = [](WebSessionSettings& web) {
    web.scrollAnswerMilliseconds = 3000;
    web.fruitlessScrolls = 3;
  };
  return RunCommandLine(ParseCommandLine(std::vector<std::string>(argv + 4, argv + argc)), setup);
}
