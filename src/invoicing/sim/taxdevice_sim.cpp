// A simulator of the tax-control key library: one exported entry, PostAndRecvEx(request, reply),
// both NUL-terminated GBK texts. It answers the seven businesses of the key and keeps its state in
// a small UTF-8 file of "name=value" lines, named by the environment variable TAXDEVICE_SIM_STATE
// (default: .taxdevice_sim.state in the home folder). The state file holds:
//   password=...   key password the parameter message must carry (empty: any)
//   keyno=...      serial number the key reports
//   code=...       invoice code of the loaded invoice roll
//   next=...       next unissued invoice number (eight digits)
//   issued=...     issued invoices "code:number" separated by ";"
//   voided=...     voided invoices, the same form
//   fail.ID=text   the next message of business ID fails with that text (used once, then removed)
//   overflow=1     the next reply fills the whole 2000-byte area without a closing NUL (used once)
// The invoices the simulator issues are not real.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string convert(const std::string &in, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return in;
    std::string out(in.size() * 4 + 16, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            if (srcLeft == 0 || dstLeft == 0)
                break;
            ++src; // skip a byte that is not in the source code page
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

std::string statePath()
{
    const char *p = std::getenv("TAXDEVICE_SIM_STATE");
    if (p && *p)
        return p;
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.taxdevice_sim.state";
}

using State = std::map<std::string, std::string>;

State loadState()
{
    State s;
    std::ifstream f(statePath());
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        if (eq != std::string::npos && eq > 0)
            s[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (s["code"].empty())
        s["code"] = "144031900111";
    if (s["next"].empty())
        s["next"] = "00000001";
    if (s.find("keyno") == s.end())
        s["keyno"] = "661234567890"; // the key of the demo data
    return s;
}

void saveState(const State &s)
{
    std::ofstream f(statePath(), std::ios::trunc);
    for (const auto &[k, v] : s)
        f << k << '=' << v << '\n';
}

// The text between <name> and </name>, or empty.
std::string element(const std::string &xml, const std::string &name)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const auto a = xml.find(open);
    if (a == std::string::npos)
        return {};
    const auto b = xml.find(close, a + open.size());
    if (b == std::string::npos)
        return {};
    std::string v = xml.substr(a + open.size(), b - a - open.size());
    // The requests escape the five XML characters.
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[from, to] : entities)
        for (size_t p = v.find(from); p != std::string::npos; p = v.find(from, p + 1))
            v.replace(p, std::strlen(from), to);
    return v;
}

std::string businessId(const std::string &xml)
{
    const auto a = xml.find("<business id=\"");
    if (a == std::string::npos)
        return {};
    const auto b = xml.find('"', a + 14);
    return b == std::string::npos ? std::string() : xml.substr(a + 14, b - a - 14);
}

bool listHas(const std::string &list, const std::string &item)
{
    std::stringstream ss(list);
    std::string part;
    while (std::getline(ss, part, ';'))
        if (part == item)
            return true;
    return false;
}

void listAdd(std::string &list, const std::string &item)
{
    list += (list.empty() ? "" : ";") + item;
}

std::string reply(const std::string &id, const std::string &code, const std::string &msg,
                  const std::string &extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"gbk\"?>\r\n<business id=\"" + id
           + "\" comment=\"\">\r\n<body>\r\n<returncode>" + code + "</returncode>\r\n<returnmsg>" + msg
           + "</returnmsg>\r\n" + extra + "</body>\r\n</business>";
}

std::string answer(const std::string &request)
{
    State s = loadState();
    const std::string id = businessId(request);
    if (id.empty())
        return reply("", "9999", "报文格式错误");
    const auto fail = s.find("fail." + id);
    if (fail != s.end()) {
        const std::string text = fail->second;
        s.erase(fail);
        saveState(s);
        return reply(id, "9001", text);
    }
    const std::string pwd = element(request, "keypwd");
    if (id == "20001" || id == "20002") {
        if (!s["password"].empty() && pwd != s["password"])
            return reply(id, "1001", "税控钥匙口令错误");
        if (id == "20001")
            return reply(id, "0", "成功");
        return reply(id, "0", "成功", "<keyno>" + s["keyno"] + "</keyno>\r\n");
    }
    if (id == "10004")
        return reply(id, "0", "成功",
                     "<dqfpdm>" + s["code"] + "</dqfpdm>\r\n<dqfphm>" + s["next"] + "</dqfphm>\r\n");
    if (id == "20003")
        return reply(id, "0", "成功");
    if (id == "10008") {
        const std::string number = s["next"];
        listAdd(s["issued"], s["code"] + ":" + number);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08ld", std::strtol(number.c_str(), nullptr, 10) + 1);
        s["next"] = buf;
        saveState(s);
        return reply(id, "0", "成功",
                     "<fpdm>" + s["code"] + "</fpdm>\r\n<fphm>" + number + "</fphm>\r\n");
    }
    if (id == "20004" || id == "10009") {
        const std::string inv = element(request, "fpdm") + ":" + element(request, "fphm");
        if (!listHas(s["issued"], inv))
            return reply(id, "2001", "发票未开具");
        if (listHas(s["voided"], inv))
            return reply(id, "2002", "发票已作废");
        if (id == "10009") {
            listAdd(s["voided"], inv);
            saveState(s);
        }
        return reply(id, "0", "成功");
    }
    return reply(id, "9998", "不支持的业务");
}

} // namespace

extern "C" __attribute__((visibility("default"))) int PostAndRecvEx(const char *request, char *replyArea)
{
    if (!request || !replyArea)
        return -1;
    {
        State s = loadState();
        if (s["overflow"] == "1") {
            s.erase("overflow");
            saveState(s);
            std::memset(replyArea, 'x', 2000); // a faulty device: no NUL inside the area
            return 0;
        }
    }
    const std::string text = convert(answer(convert(request, "UTF-8", "GBK")), "GBK", "UTF-8");
    // The caller's area holds 2000 bytes; a reply never exceeds it here.
    const size_t n = text.size() < 1999 ? text.size() : 1999;
    std::memcpy(replyArea, text.data(), n);
    replyArea[n] = '\0';
    return 0;
}
