#pragma once
// Makes the browser a test starts trust the fake service's certificate the way a user's
// system trusts an authority: the certificate goes, trusted, into the NSS database of the
// test's own home folder ($HOME/.pki/nssdb), which Chromium reads on Linux. The session
// never ignores a certificate error; the test's home is a scratch folder, so nothing of it
// reaches a user's.

#include <string>

class FakeDouyinService;

// Writes the certificate (PEM) into a fresh NSS database under home (one an earlier run left
// there goes: its certificate was another's); false when that failed.
// The writing runs in a process of its own (trawlix-nss-trust), so NSS never starts inside
// this process.
bool TrustCertificateInHome(const std::string& home, const std::string& pem);

// One fake service for every test or benchmark of the process: its certificate is trusted
// in the NSS database of $HOME once, before the first browser starts, and stays the same.
// Ends the process, saying why, when that cannot be done: no browser could reach it.
FakeDouyinService& SharedTrustedService();
