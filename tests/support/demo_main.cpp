// trawlix-demo: the real Trawlix window wired to the fake service with a sample author, so a
// collection can be watched on a machine without the real service.
//
//   trawlix-demo [--works N] [--video-kb K] [--video-kbps R] [--auto] [--service MODE]
//                [--cookie] [--authors A]
//
// --authors A makes A authors of N works each and puts a link of each into the link box, one
// a line, in the forms users paste (short link, desktop link, share text, a work opened over
// an author's page), so "采集" collects them one after another.
// Videos go out at R KB per second (default 1024, 0: as fast as the loopback takes), so the
// progress of their downloads can be watched in the list.
// The database and the videos go to a fresh folder under /tmp, printed at start and kept
// after the end. --auto presses "采集" once the window is up.
// --service MODE makes the fake behave as the real service does today in one way (an empty
// answer, a listing cut short, a forbidden first mirror, ...); --service list names them.
// --cookie puts a made-up logged-in cookie into the database, as a user would paste one.
// --folder DIR uses DIR (kept as it is, database and videos) instead of a fresh folder: a
// later run of the demo then goes on from an earlier one's archive, as a later start of the
// program does.
// The browser the demo starts (the page route, "登录抖音") trusts the fake's certificate
// through a home folder of its own inside that folder.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/browser/web_session.h"

#include "app/store/collection_database.h"
#include "app/collection/collector_state.h"
#include "app/desktop/main_window.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/settings_dialog.h"
#include "app/desktop/web_session_wiring.h"
#include "app/desktop/work_list_actions.h"
#include "app/collection/driver.h"
#include "fields/local_utf8.h"
#include "app/collection/startup.h"
#include "app/collection/update_all.h"
#include "app/platform/worker_threads.h"
#include "app/collection/workflow.h"
#include "app/store/profile_file.h"
#include "app/store/user_cookie.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/nss_trust.h"
#include "tests/support/fake_service_modes.h"

namespace {

std::string DemoNickname(int author) {
  static const char* const names[] = {"旅行的小王", "山里的阿明", "海边的小鱼", "爱做饭的李姐",
                                      "城市夜跑者", "猫咪日记",   "老张钓鱼",   "跳舞的小雨"};
  if (author < 8) return names[author];
  return "作者" + std::to_string(author + 1);
}

// What the link box starts with: the short link of a single author's newest work; for
// several, a link of each, one a line, in the forms users paste.
std::string DemoLinks(const FakeDouyinService& service, const std::vector<FakeAuthor>& authors) {
  if (authors.size() == 1) return service.ShortLink(authors[0].works[0].awemeId);
  std::string links;
  for (size_t a = 0; a < authors.size(); ++a) {
    const FakeAuthor& author = authors[a];
    const std::string& id = author.works[0].awemeId;
    switch (a % 4) {
      case 0:
        links += service.ShortLink(id);
        break;
      case 1:
        links += service.DesktopLink(id);
        break;
      case 2:
        links += "7.43 复制打开抖音，看看【" + author.nickname + "的作品】 " + service.ShortLink(id) +
                 " 复制此链接，打开Dou音搜索，直接观看视频！";
        break;
      case 3:
        links += service.WebOrigin() + "user/" + author.secUid + "?modal_id=" + id;
        break;
    }
    links += "\n";
  }
  return links;
}

}  // namespace

int main(int argc, char** argv) {
  int works = 24;
  int videoKb = 2048;
  int videoKbps = 1024;
  bool autoCollect = false;
  bool withCookie = false;
  int authors = 1;
  std::string givenFolder;
  FakeServiceMode mode = FakeServiceMode::Polite;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--works" && i + 1 < argc) works = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--video-kb" && i + 1 < argc) videoKb = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--video-kbps" && i + 1 < argc) videoKbps = std::max(0, std::atoi(argv[++i]));
    else if (arg == "--auto") autoCollect = true;
    else if (arg == "--cookie") withCookie = true;
    else if (arg == "--authors" && i + 1 < argc) authors = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--folder" && i + 1 < argc) givenFolder = argv[++i];
    else if (arg == "--service" && i + 1 < argc) {
      const std::optional<FakeServiceMode> named = FakeServiceModeNamed(argv[++i]);
      if (!named) {
        std::printf("trawlix-demo: --service takes one of:\n");
        for (const FakeServiceModeInfo& info : FakeServiceModes()) {
          std::printf("  %-18s %s\n", info.name, info.description);
        }
        return std::string(argv[i]) == "list" ? 0 : 2;
      }
      mode = *named;
    }
  }
  QApplication application(argc, argv);

  FakeDouyinService service;
  // Image posts (one in three works, some with a live photo) among the videos.
  std::vector<FakeAuthor> sample;
  for (int a = 0; a < authors; ++a) {
    sample.push_back(MakeFakeAuthorWithImagePosts(7 + a, DemoNickname(a), works,
                                                  static_cast<size_t>(videoKb) * 1024, 200 * 1024));
    service.AddAuthor(sample.back());
  }
  // A little time per page, as the real service takes.
  service.SetListingDelay(std::chrono::milliseconds(150));
  service.SetVideoRate(static_cast<size_t>(videoKbps) * 1024);
  ApplyFakeServiceMode(service, mode);
  std::printf("trawlix-demo: the service is %s: %s\n", FakeServiceModeInfoOf(mode).name,
              FakeServiceModeInfoOf(mode).description);

  std::string folder = givenFolder;
  if (folder.empty()) {
    folder = (std::filesystem::temp_directory_path() / "trawlix-demo-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
  }
  std::filesystem::create_directories(folder);
  const std::filesystem::path saveFolder = std::filesystem::path(folder) / "videos";
  std::filesystem::create_directories(saveFolder);
  std::printf("trawlix-demo: database and videos in %s\n", folder.c_str());
  std::fflush(stdout);
  // The demo's browser trusts the fake service's certificate through the NSS
  // database of a home folder of its own, as a system trusts an authority; the user's own
  // home is left alone.
  const std::string home = folder + "/home";
  qputenv("HOME", home.c_str());
  if (!TrustCertificateInHome(home, service.CertificatePem())) {
    std::printf("trawlix-demo: the browser will not trust the fake service\n");
  }

  auto state = std::make_shared<CollectorState>(Utf8ToLocal(folder));
  state->Database().WriteSaveFolder(Utf8ToLocal(saveFolder.string() + "/"));
  if (withCookie) {
    WriteProfileValue(state->Database().Path(), kGlobalSection, kCookieKey, kFakeSessionCookie);
  }
  MainWindow window;
  auto desktop = std::make_shared<QtDesktop>(window);
  DownloadSettings download;
  download.trustedCertificatePem = service.CertificatePem();
  const WorkflowPtr workflow = MakeWorkflow(state, desktop, service.Endpoints(), {}, download);
  window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
  window.SetUpdateAllHandler([workflow] { OnUpdateAllClicked(workflow); });
  desktop->RowActions().SetWorkAddress(
      [workflow](const Text& workId) { return workflow->endpoints.WorkAddress(workId); });
  window.SetSaveFolderHandler([state, desktop] { ChooseSaveFolder(*state, *desktop); });
  window.SetConfigHandler([state, desktop] { ShowConfigLocation(*state, *desktop); });
  window.SetSettingsHandler([state, &window] {
    ShowSettingsDialog(&window, ReadSettings(*state),
                       [state](const SettingsValues& values) { return WriteSettings(*state, values); });
  });
  window.SetCloseHandler([] { EndProcess(0); });
  WebSession session(ProgramWebSessionSettings(workflow, folder));
  WireWebSession(workflow, session, window);
  window.LinkEdit()->setText(QString::fromStdString(DemoLinks(service, sample)));
  window.ShowAtPlace();
  StartStartupWorker(*state, *desktop);
  if (autoCollect) {
    QTimer::singleShot(1000, &window, [&window] { window.CollectButton()->click(); });
  }
  return application.exec();
}
