#include "net/WGHttpRequest.h"

#include <utf8cpp/utf8.h>

#include <chrono>
#include <exception>
#include <span>
#include <stdexcept>
#include <utility>

#include "core/Debuger.h"
#include "platform/archive/Zlib.h"
#include "platform/atlas/UpdateManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/media/Texture2D.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LogSafeUrl.h"

namespace {

using platform::Value;

// The platform request's own limits; the service's time-out is counted by
// its tick, in frame time.
constexpr std::chrono::milliseconds kTransferTimeout{60000};
constexpr std::chrono::milliseconds kConnectTimeout{20000};

// A texture made the way the service always makes one: 256 by 256, 32-bit,
// no mipmaps, clamped, then given the image's own size. Null when the bytes
// are not an image.
std::shared_ptr<platform::Texture2D> TextureFrom(const std::string& bytes, std::string* error) {
  auto texture = std::make_shared<platform::Texture2D>(256, 256, platform::TextureFormat::ARGB32, false);
  texture->SetWrapMode(platform::TextureWrapMode::Clamp);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!texture->LoadImage(std::span<const std::uint8_t>(data, bytes.size()), error)) return nullptr;
  return texture;
}

}  // namespace

// Everything the service keeps, for one engine.
struct WGHttpRequest::Agent {
  platform::Handle<platform::GameObject> instance;
  bool ticking = false;
  std::vector<std::shared_ptr<WGHttpRequest>> requests;
  std::vector<RequestTask> tasks;
  int reqid = 0;
  // The image cache: two parallel lists, oldest first.
  std::vector<std::string> cacheUrl;
  std::vector<std::optional<std::string>> cacheData;

  // The bytes of a cached URL; an entry without data is dropped and misses.
  const std::string* Lookup(const std::string& url) {
    for (std::size_t i = 0; i < cacheUrl.size(); ++i) {
      if (cacheUrl[i] != url) continue;
      if (cacheData[i]) return &*cacheData[i];
      Remove(url);
      return nullptr;
    }
    return nullptr;
  }
  void Store(const std::string& url, std::string data) {
    for (const std::string& known : cacheUrl) {
      if (known == url) return;  // the earlier bytes stay
    }
    cacheUrl.push_back(url);
    cacheData.emplace_back(std::move(data));
    if (cacheUrl.size() > kImageCacheLimit) {
      cacheUrl.erase(cacheUrl.begin());
      cacheData.erase(cacheData.begin());
    }
  }
  void Remove(const std::string& url) {
    for (std::size_t i = 0; i < cacheUrl.size(); ++i) {
      if (cacheUrl[i] != url) continue;
      cacheUrl.erase(cacheUrl.begin() + static_cast<std::ptrdiff_t>(i));
      cacheData.erase(cacheData.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
};

WGHttpRequest::Agent& WGHttpRequest::Current() {
  platform::Engine* engine = platform::Engine::Current();
  if (engine == nullptr) throw std::logic_error("WGHttpRequest: no engine is running");
  return engine->Service<Agent>();
}

// ---- The service

int WGHttpRequest::newRequest(const std::shared_ptr<WGIRequestResult>& requestResult, RequestType inType,
                              const std::string& url, int tag, float inHttpTimeOut, bool /*nolimit*/, bool noCache) {
  Agent& agent = Current();
  const int id = ++agent.reqid;
  if (!agent.ticking) {
    auto object = platform::GameObject::Create(std::string(kAgentName));
    platform::Object::DontDestroyOnLoad(object.get());
    agent.instance = object;
    platform::UpdateManager::AddLateUpdate(nullptr, 0, platform::UpdateManager::OnUpdate(&WGHttpRequest::Tick));
    agent.ticking = true;
  }
  if (noCache) {
    agent.Remove(url);
  } else if (inType == RequestType::IMAGE) {
    if (const std::string* cached = agent.Lookup(url)) {
      std::string why;
      if (auto texture = TextureFrom(*cached, &why)) {
        try {
          if (requestResult) requestResult->requestSuccessedTexture(texture, tag);
        } catch (const std::exception& error) {
          platform::Log::Error(std::string("WGHttpRequest: the owner failed on a cached image: ") + error.what());
        } catch (...) {
          platform::Log::Error("WGHttpRequest: the owner failed on a cached image");
        }
        return id;
      }
      agent.Remove(url);  // only images that decoded are cached; never reached
    }
  }
  auto made = std::make_shared<WGHttpRequest>(requestResult, inHttpTimeOut, inType);
  made->requestTag = tag;
  made->requesturl = url;
  made->taskid = id;
  made->Start();
  agent.requests.push_back(made);
  return id;
}

int WGHttpRequest::simpleRequest(HttpRequestCallBack callback, RequestType inType, const std::string& url,
                                 bool /*nolimit*/, bool noCache) {
  return newRequest(std::make_shared<SimpleHttpResult>(std::move(callback)), inType, url, 0, 20.0f, false, noCache);
}

void WGHttpRequest::cancelRequest(int handlerid) {
  Agent& agent = Current();
  for (auto it = agent.tasks.begin(); it != agent.tasks.end(); ++it) {
    if (it->taskid == handlerid) {
      agent.tasks.erase(it);
      return;
    }
  }
  for (const auto& kept : agent.requests) {
    if (kept->taskid != handlerid) continue;
    kept->requestBody = nullptr;
    kept->dispose();
    return;
  }
}

std::vector<std::shared_ptr<WGHttpRequest>> WGHttpRequest::requests() { return Current().requests; }
std::vector<WGHttpRequest::RequestTask>& WGHttpRequest::tasks() { return Current().tasks; }
int WGHttpRequest::reqid() { return Current().reqid; }
std::vector<std::string> WGHttpRequest::AssetCacheURL() { return Current().cacheUrl; }
std::shared_ptr<platform::GameObject> WGHttpRequest::mInstance() { return Current().instance.lock(); }

// ---- The tick

void WGHttpRequest::Tick(float delta) {
  if (platform::Time::frameCount() % 5 != 1) return;
  Agent& agent = Current();
  const std::size_t kept = agent.requests.size();
  // An owner's callback may start or cancel requests: walk a copy.
  const std::vector<std::shared_ptr<WGHttpRequest>> snapshot = agent.requests;
  for (const auto& item : snapshot) {
    if (!item->idle) {
      item->Check(delta);
    } else if (kept > static_cast<std::size_t>(ListLimit)) {
      item->dispose();
      std::erase(agent.requests, item);
    }
  }
}

void WGHttpRequest::Check(float delta) {
  tempTime += delta;
  if (!isFinish && tempTime <= httpTimeOut) return;
  if (!OwnerGone()) {
    try {
      switch (state) {
        case ClientState::success:
          if (resultarr) {
            Deliver();
          } else if (requestFail) {
            requestFail(requestTag);
          }
          break;
        case ClientState::fail:
          if (requestFail) requestFail(requestTag);
          break;
        case ClientState::jump: break;
        case ClientState::init:
          Debuger::LogWarning(Value("http time out:" + platform::LogSafeUrl(requesturl)));
          if (requestFail) requestFail(requestTag);
          break;
      }
    } catch (const std::exception& error) {
      platform::Log::Error("WGHttpRequest " + platform::LogSafeUrl(requesturl) + ": " + platform::LogSafeText(error.what()));
    } catch (...) {
      platform::Log::Error("WGHttpRequest " + platform::LogSafeUrl(requesturl) + ": the owner failed");
    }
  }
  dispose();
}

bool WGHttpRequest::OwnerGone() const {
  const auto* component = dynamic_cast<const platform::Component*>(requestBody.get());
  if (component == nullptr) return false;  // owners that are not scene components are always called
  if (!component->IsAlive()) return true;
  const platform::GameObject* object = component->gameObject();
  if (object == nullptr || !object->IsAlive()) return true;
  const auto* behaviour = dynamic_cast<const platform::Behaviour*>(component);
  return behaviour != nullptr && !behaviour->enabled();
}

void WGHttpRequest::Deliver() {
  // An answer that cannot be decoded is a failure the owner hears about.
  auto fail = [this](const std::string& why) {
    platform::Log::Error("WGHttpRequest " + platform::LogSafeUrl(requesturl) + ": " + why);
    if (requestFail) requestFail(requestTag);
  };
  switch (type) {
    case RequestType::TEXT:
      if (!utf8::is_valid(resultarr->begin(), resultarr->end())) return fail("the reply is not UTF-8 text");
      if (requestSuccessed) requestSuccessed(*resultarr, requestTag);
      return;
    case RequestType::IMAGE: {
      std::string why;
      auto texture = TextureFrom(*resultarr, &why);
      if (!texture) return fail("the reply is not an image: " + why);
      Current().Store(requesturl, *resultarr);
      if (requestSuccessedTexture) requestSuccessedTexture(texture, requestTag);
      return;
    }
    case RequestType::BYTEARRAY: {
      const platform::CodecResult inflated = platform::Zlib::Decompress(*resultarr);
      if (!inflated.ok) return fail("the reply is not a zlib stream: " + inflated.error);
      if (!utf8::is_valid(inflated.data.begin(), inflated.data.end())) {
        return fail("the inflated reply is not UTF-8 text");
      }
      if (requestSuccessed) requestSuccessed(inflated.data, requestTag);
      return;
    }
  }
}

// ---- One request object

WGHttpRequest::WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult)
    : WGHttpRequest(std::move(requestResult), 5.0f, RequestType::TEXT) {}

WGHttpRequest::WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, float inHttpTimeOut)
    : WGHttpRequest(std::move(requestResult), inHttpTimeOut, RequestType::TEXT) {}

WGHttpRequest::WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, RequestType inType)
    : WGHttpRequest(std::move(requestResult), 5.0f, inType) {}

WGHttpRequest::WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, float inHttpTimeOut, RequestType inType)
    : type(inType), httpTimeOut(inHttpTimeOut), requestBody(std::move(requestResult)) {
  if (WGIRequestResult* owner = requestBody.get()) {
    requestSuccessed = [owner](const std::string& text, int tag) { owner->requestSuccessed(text, tag); };
    requestSuccessedTexture = [owner](const std::shared_ptr<platform::Texture2D>& texture, int tag) {
      owner->requestSuccessedTexture(texture, tag);
    };
    requestFail = [owner](int tag) { owner->requestFail(tag); };
  }
}

// The engine may be ending: the platform request is let go, not stopped
// (its client goes with the engine).
WGHttpRequest::~WGHttpRequest() = default;

void WGHttpRequest::Start() {
  std::weak_ptr<WGHttpRequest> self = weak_from_this();
  request = std::make_shared<platform::HttpRequest>(
      requesturl, platform::HttpMethod::Get,
      [self](platform::HttpRequest& finished, const platform::HttpResponse* response) {
        if (auto owner = self.lock()) owner->OnFinished(finished, response);
      });
  request->SetTimeout(kTransferTimeout);
  request->SetConnectTimeout(kConnectTimeout);
  idle = false;
  isFinish = false;
  state = ClientState::init;
  request->Send();
}

void WGHttpRequest::OnFinished(platform::HttpRequest& finished, const platform::HttpResponse* response) {
  if (idle || request.get() != &finished) return;  // cancelled or disposed meanwhile
  using State = platform::HttpRequestState;
  switch (finished.state()) {
    case State::Finished:
      if (response != nullptr && response->isSuccess()) {
        isFinish = true;
        resultarr = response->data;
        state = ClientState::success;
      } else {
        // An error status is an answer too: it fails on the next working
        // tick rather than waiting out the time-out.
        const int status = response != nullptr ? response->statusCode : 0;
        Debuger::LogError(Value("Request Finished with Error! the server answered with status " +
                                std::to_string(status) +
                                (response != nullptr && !response->message.empty() ? " " + response->message : "")));
        isFinish = true;
        state = ClientState::fail;
      }
      return;
    case State::Error:
      Debuger::LogError(Value("Request Finished with Error! " +
                              (finished.error().empty() ? std::string("No Exception")
                                                        : platform::LogSafeText(finished.error()))));
      break;
    case State::Aborted: Debuger::LogWarning(Value("Request Aborted!")); break;
    case State::ConnectionTimedOut: Debuger::LogError(Value("Connection Timed Out!")); break;
    case State::TimedOut: Debuger::LogError(Value("Processing the request Timed Out!")); break;
    default: return;
  }
  isFinish = true;
  state = ClientState::fail;
}

void WGHttpRequest::dispose() {
  if (request && !request->isDone()) request->Abort();
  request = nullptr;
  resultarr.reset();
  requestBody = nullptr;
  requestSuccessed = nullptr;
  requestSuccessedTexture = nullptr;
  requestFail = nullptr;
  idle = true;
}

void WGHttpRequest::DownloadProgressChanged(const Value& /*sender*/, const Value& e) {
  const auto record = e.AsDict();
  const std::int64_t percent = record ? record->Get("ProgressPercentage").AsInt() : 0;
  platform::Log::Info("loading:" + std::to_string(percent));
}
