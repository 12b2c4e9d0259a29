/*
 * Starts the API server with a self-signed certificate made on the spot, then checks that an HTTPS
 * client verifying that certificate gets 200 from /healthz, while plain HTTP on the same port gets
 * no answer.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>

#include "ServerTestSupport.h"
#include "support/TempDir.h"

namespace {

// Served directly over TLS (no reverse proxy), with a certificate made for the test.
TEST(ServerTls, AnswersOverHttpsWithItsCertificate) {
    testing_support::TempDir dir;
    const auto cert = dir.Path() / "cert.pem";
    const auto key = dir.Path() / "key.pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout \"" +
                                key.string() + "\" -out \"" + cert.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    server_test::TestDatabase database;
    server::ApiSettings settings;
    settings.database = database.Conninfo();
    // Port 0 lets the system pick a free port; Start() returns the one it got.
    settings.port = 0;
    settings.tlsCertificate = cert.string();
    settings.tlsKey = key.string();
    server::ApiServer api(settings);
    const int port = api.Start();

    httplib::SSLClient client("127.0.0.1", port);
    // The certificate signed itself, so it doubles as the authority to check against; without it
    // the verification enabled below would fail.
    client.set_ca_cert_path(cert.string().c_str());
    client.enable_server_certificate_verification(true);
    const auto reply = client.Get("/healthz");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);

    httplib::Client plain("127.0.0.1", port);
    EXPECT_FALSE(plain.Get("/healthz")) << "plain HTTP gets no answer from the TLS port";
    api.Stop();
}

}  // namespace
