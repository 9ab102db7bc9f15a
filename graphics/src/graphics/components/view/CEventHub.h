#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace graphics::components {

template <class E>
class CEventHubBase;

// The sink a watched window calls; it hands every event to its hub.
template <class E>
class CHubConnector : public wxEvtHandler {
public:
  explicit CHubConnector(CEventHubBase<E>* hub) : hub(hub) {}
  void forward(E& event) { hub->dispatch(event); }

private:
  CEventHubBase<E>* hub;
};

// A list of subscribers to events of one type, called in subscription order.
template <class E>
class CEventHubBase : public veko::CObject {
public:
  struct SSubscription {
    std::function<void(E&)> handler;
    wxEvtHandler* target = nullptr;
    int id = -1;
  };

  CEventHubBase(wxWindow* window, wxEventTypeTag<E> type) : window(window), types{type} {}
  ~CEventHubBase() override {
    if (window)
      for (int id : connected)
        for (const wxEventTypeTag<E>& type : types) window->Unbind(type, &CHubConnector<E>::forward, &connector, id, id);
  }

  // id -1 subscribes to every id.
  template <class T>
  void subscribe(T* target, void (T::*method)(E&), int id = -1) {
    subscriptions.push_back({[target, method](E& event) { (target->*method)(event); }, target, id});
  }
  void subscribe(std::function<void(E&)> handler, int id = -1) {
    subscriptions.push_back({std::move(handler), nullptr, id});
  }
  // Every subscription of the target.
  void unsubscribe(wxEvtHandler* target) {
    std::erase_if(subscriptions, [target](const SSubscription& s) { return s.target == target; });
  }
  size_t getSubscriptionCount() const { return subscriptions.size(); }

  void dispatch(E& event) {
    // A handler may subscribe others; they are not called for this event.
    const std::vector<SSubscription> current = subscriptions;
    for (const SSubscription& s : current)
      if (s.handler && (s.id == -1 || s.id == event.GetId())) s.handler(event);
  }

  wxWindow* getWindow() const { return window.get(); }

protected:
  // Binds the window's events of the hub's types with this id to the hub,
  // once per id.
  void bindId(int id) {
    if (!window || connected.count(id)) return;
    for (const wxEventTypeTag<E>& type : types) window->Bind(type, &CHubConnector<E>::forward, &connector, id, id);
    connected.insert(id);
  }

  // Weak: a hub may outlive the window it watched.
  wxWeakRef<wxWindow> window;
  std::set<int> connected;
  std::vector<wxEventTypeTag<E>> types;
  std::vector<SSubscription> subscriptions;
  CHubConnector<E> connector{this};
};

// The hub with an id of its own, connected at most once per id.
template <class E>
class CEventHubID : public CEventHubBase<E> {
public:
  CEventHubID(wxWindow* window, wxEventTypeTag<E> type, int id) : CEventHubBase<E>(window, type), id(id) {}
  void connect() { this->bindId(id); }
  int getId() const { return id; }
  void setId(int value) { id = value; }

private:
  int id;
};

// The plain form over a window.
template <class E>
class CEventHub : public CEventHubID<E> {
public:
  CEventHub(wxWindow* window, wxEventTypeTag<E> type, int id) : CEventHubID<E>(window, type, id) {}
};

// Without a window: only the owner's dispatch calls reach the subscribers.
template <class E>
class CCustomEventHub : public CEventHubID<E> {
public:
  CCustomEventHub() : CEventHubID<E>(nullptr, wxEventTypeTag<E>(wxEVT_NULL), 0) {}
  static veko::P<CCustomEventHub> create() { return veko::makeP<CCustomEventHub>(); }
};

// A button's clicks: the hub takes the window's own id.
class CButtonEventHub : public CEventHubID<wxCommandEvent> {
public:
  explicit CButtonEventHub(wxWindow* button)
      : CEventHubID<wxCommandEvent>(button, wxEVT_BUTTON, button ? button->GetId() : -1) {}
};

class CMenuEventHub : public CEventHubID<wxCommandEvent> {
public:
  CMenuEventHub(wxWindow* window, int id) : CEventHubID<wxCommandEvent>(window, wxEVT_MENU, id) {}
};

class CCheckboxEventHub : public CEventHubID<wxCommandEvent> {
public:
  explicit CCheckboxEventHub(wxWindow* box)
      : CEventHubID<wxCommandEvent>(box, wxEVT_CHECKBOX, box ? box->GetId() : -1) {}
};

} // namespace graphics::components
