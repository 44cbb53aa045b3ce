#pragma once
// The server's TLS identity: a self-signed certificate for "localhost" and
// 127.0.0.1 (subjectAltName) with an ECDSA P-256 key, made at first start in
// the data folder and reused afterwards. The client trusts exactly this
// certificate through its extra-CA setting.
//
// DIR/server.crt (0644) and DIR/server.key (0600). A pair that cannot be
// read, does not match, or is expired (or expires within a day) is
// replaced, with a warning: the client must then be given the new file.
#include <string>

namespace gameserver {

struct CertificatePaths {
  std::string Cert;
  std::string Key;
};

// Empty paths on failure (logged).
CertificatePaths EnsureCertificate(const std::string& dataDir);

}  // namespace gameserver
