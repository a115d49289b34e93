// Proxy detection: the Internet settings' "ProxyServer" text, proxy
// addresses of the environment, the no_proxy list, which source wins, and
// which proxy a request gets.
#include <gtest/gtest.h>

#include <map>

#include "components/proxysettings.h"
#include "platform/registry.h"

namespace {

using namespace components;
using platform::RootKey;

TProxyEndpoint Via(const char* host, int port, const char* user = nullptr,
                   const char* password = nullptr) {
    return {host, port, user != nullptr, user ? user : "", password ? password : ""};
}

TEST(ProxyServerValue, ParsingTable) {
    struct Case {
        const char* value;
        TProxyServerValue expected;
    } cases[] = {
        {"ftp=ftp.example.com:21;HTTP=Proxy.Example.COM:3128;https=secure:443",
         {"proxy.example.com", 3128}},
        {"http=http://cache-1.example.net:8000;ftp=x:1", {"cache-1.example.net", 8000}},
        {"http=proxy.example.com", {"proxy.example.com", std::nullopt}},
        {"http=proxy:", {"proxy", std::nullopt}},
        {"http=proxy:99999", {"proxy", std::nullopt}}, // no port that big
        {"proxy.example.com:8000", {"proxy.example.com", 8000}},
        {"http://Proxy.Example.com:8001", {"proxy.example.com", 8001}},
        {"proxy.example.com", {"proxy.example.com", std::nullopt}},
        {"proxy:80x", {"proxy", 80}},
        {"https=secure:443", {"", std::nullopt}}, // only another protocol
        {"ftp=ftp.example.com:21", {"", std::nullopt}},
        {"", {"", std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseProxyServerValue(c.value), c.expected) << c.value;
}

TEST(ProxyUrl, ParsingTable) {
    struct Case {
        const char* value;
        TProxyUrl expected;
    } cases[] = {
        {"http://proxy.example.com:3128/", {"proxy.example.com", 3128, "", ""}},
        {"  HTTP://Proxy.Example.com:3128  ", {"proxy.example.com", 3128, "", ""}},
        {"proxy.example.com:8000", {"proxy.example.com", 8000, "", ""}},
        {"proxy.example.com", {"proxy.example.com", std::nullopt, "", ""}},
        {"http://jo%40home:p%3Ass@proxy:8080", {"proxy", 8080, "jo@home", "p:ss"}},
        {"http://jo@proxy", {"proxy", std::nullopt, "jo", ""}},
        {"https://[2001:db8::1]:3128", {"2001:db8::1", 3128, "", ""}},
        {"http://[2001:db8::1", {"", std::nullopt, "", ""}},
        {"socks5://proxy:1080", {"", std::nullopt, "", ""}}, // not an HTTP proxy
        {"http://:8080", {"", 8080, "", ""}},
        {"http://proxy:0", {"proxy", std::nullopt, "", ""}},
        {"http://proxy:65536", {"proxy", std::nullopt, "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseProxyUrl(c.value), c.expected) << c.value;
}

TEST(NoProxy, EntriesMatchTheHostAndTheHostsBelowIt) {
    const auto list = ParseNoProxyList("localhost, .Example.com,*.internal  10.0.0.1,,");
    EXPECT_EQ(list,
              (std::vector<std::string>{"localhost", ".example.com", "*.internal", "10.0.0.1"}));
    struct Case {
        const char* host;
        bool bypassed;
    } cases[] = {
        {"localhost", true},       {"LOCALHOST", true},       {"example.com", true},
        {"www.example.com", true}, {"badexample.com", false}, {"a.b.internal", true},
        {"internal", true},        {"10.0.0.1", true},        {"10.0.0.12", false},
        {"example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostBypassesProxy(c.host, list), c.bypassed) << c.host;
    EXPECT_TRUE(HostBypassesProxy("anything", ParseNoProxyList("*")));
    EXPECT_FALSE(HostBypassesProxy("anything", {}));
}

TEST(ProxyDialogEdits, ServerLosesItsSchemeAndAPortMustBeANumber) {
    EXPECT_EQ(ServerWithoutScheme("http://proxy.example.com"), "proxy.example.com");
    EXPECT_EQ(ServerWithoutScheme("proxy"), "proxy");
    EXPECT_EQ(PortFromText(""), 8080);
    EXPECT_EQ(PortFromText(" 3128 "), 3128);
    EXPECT_EQ(PortFromText("31a"), 8080);
    EXPECT_EQ(PortFromText("-1"), 8080);
    EXPECT_EQ(PortFromText("70000"), 8080);
}

class ProxyDetection : public ::testing::Test {
protected:
    TEnvironmentReader Environment() {
        return [this](std::string_view name) -> std::optional<std::string> {
            auto found = env.find(std::string(name));
            if (found == env.end())
                return std::nullopt;
            return found->second;
        };
    }
    void InternetSettings(std::uint32_t enable, const char* server) {
        registry->WriteDword(RootKey::CurrentUser, kInternetSettingsKey, "ProxyEnable", enable);
        if (server)
            registry->WriteString(RootKey::CurrentUser, kInternetSettingsKey, "ProxyServer",
                                  server);
    }
    TProxySettings Detect() { return TProxySettings(*registry, Environment()); }

    std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    std::map<std::string, std::string> env;
};

TEST_F(ProxyDetection, CreatedSettingsDetectAndDefaultToPort8080) {
    env["http_proxy"] = "http://cache:3128";
    const TProxySettings settings = Detect();
    EXPECT_TRUE(settings.AutoDetect);
    EXPECT_FALSE(settings.UseProxy);
    EXPECT_EQ(settings.Port, 8080);
    EXPECT_TRUE(settings.DetectedEnabled);
    EXPECT_EQ(settings.DetectedServer, "cache");
    EXPECT_EQ(settings.DetectedPort, 3128);
    EXPECT_EQ(settings.ProxyFor("http", "dict.example.com"), Via("cache", 3128));
}

TEST_F(ProxyDetection, TheRegistryWinsWhenItsValuesArePresent) {
    env["http_proxy"] = "http://env-proxy:1";
    InternetSettings(1, "http=Reg-Proxy:3128;ftp=f:21");
    TProxySettings settings = Detect();
    EXPECT_FALSE(settings.DetectedFromEnvironment);
    EXPECT_EQ(settings.DetectedServer, "reg-proxy");
    EXPECT_EQ(settings.DetectedPort, 3128);
    // The registry's proxy serves every scheme.
    EXPECT_EQ(settings.ProxyFor("https", "x"), Via("reg-proxy", 3128));

    InternetSettings(0, "other:1");
    settings = Detect();
    EXPECT_FALSE(settings.DetectedEnabled);
    EXPECT_EQ(settings.DetectedServer, "");
    EXPECT_EQ(settings.DetectedPort, 8080);
    EXPECT_EQ(settings.ProxyFor("http", "x"), std::nullopt);
}

TEST_F(ProxyDetection, AnEmptyDetectedHostMeansNoProxy) {
    InternetSettings(1, "ftp=ftp.example.com:21");
    TProxySettings settings = Detect();
    EXPECT_TRUE(settings.DetectedEnabled);
    EXPECT_EQ(settings.DetectedServer, "");
    EXPECT_EQ(settings.ProxyFor("http", "dict.example.com"), std::nullopt);

    registry = platform::OpenMemoryRegistry();
    env["http_proxy"] = "http://:3128";
    settings = Detect();
    EXPECT_FALSE(settings.DetectedEnabled);
    EXPECT_EQ(settings.ProxyFor("http", "dict.example.com"), std::nullopt);

    settings.AutoDetect = false;
    settings.UseProxy = true;
    settings.Server = "";
    EXPECT_EQ(settings.ProxyFor("http", "dict.example.com"), std::nullopt);
}

TEST_F(ProxyDetection, EnvironmentGivesHttpsItsOwnProxyAndBypassesNoProxyHosts) {
    env["http_proxy"] = "http://user:secret@cache:3128";
    env["HTTP_PROXY"] = "http://ignored:1";
    env["HTTPS_PROXY"] = "https://secure-cache:8443";
    env["no_proxy"] = "localhost,.corp.example";
    const TProxySettings settings = Detect();
    EXPECT_EQ(settings.ProxyFor("http", "dict.example.com"), Via("cache", 3128, "user", "secret"));
    EXPECT_EQ(settings.ProxyFor("https", "dict.example.com"), Via("secure-cache", 8443));
    EXPECT_EQ(settings.ProxyFor("http", "wiki.corp.example"), std::nullopt);
    EXPECT_EQ(settings.ProxyFor("https", "localhost"), std::nullopt);

    env.clear();
    env["HTTP_PROXY"] = "http://ignored:1";
    EXPECT_FALSE(Detect().DetectedEnabled);
    env["https_proxy"] = "secure:443";
    const TProxySettings onlySecure = Detect();
    EXPECT_TRUE(onlySecure.DetectedEnabled);
    EXPECT_EQ(onlySecure.ProxyFor("http", "x"), std::nullopt);
    EXPECT_EQ(onlySecure.ProxyFor("https", "x"), Via("secure", 443));
}

TEST_F(ProxyDetection, ManualSettingsIgnoreWhatWasDetected) {
    env["http_proxy"] = "http://cache:3128";
    env["no_proxy"] = "*";
    TProxySettings settings = Detect();
    settings.AutoDetect = false;
    EXPECT_EQ(settings.ProxyFor("http", "x"), std::nullopt);
    settings.UseProxy = true;
    settings.Server = "manual";
    settings.Port = 81;
    settings.Username = "u";
    settings.Password = "p";
    EXPECT_EQ(settings.ProxyFor("http", "x"), Via("manual", 81));
    settings.Login = true;
    EXPECT_EQ(settings.ProxyFor("https", "x"), Via("manual", 81, "u", "p"));
}

} // namespace
