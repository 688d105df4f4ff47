// The Windows build's site of the web browser control, and the control put in place through it. Wine makes the
// control without its HTML engine (this prefix turns mshtml off), so the control goes in place and takes its size
// here; its documents never come, which is why the host asks for the engine first.
#include "tests/gui/support/host_window.h"

#include "torvane/controls/web_host/windows/browser_view.h"

#include <memory>

namespace {

using web_host::BrowserSite;
using web_host::ComPtr;

using BrowserSiteTest = HostWindowTest;

TEST_F(BrowserSiteTest, EveryInterfaceOfTheSiteIsOneObjectThatAnswersForTheWindow) {
  ComPtr<BrowserSite> site(BrowserSite::Create(host.m_hWnd));
  ComPtr<IUnknown> identity;
  ASSERT_EQ(S_OK, site->QueryInterface(IID_IUnknown, identity.put_void()));
  for (REFIID iid : {IID_IOleClientSite, IID_IOleWindow, IID_IOleInPlaceSite, IID_IOleInPlaceUIWindow,
                     IID_IOleInPlaceFrame, IID_IDocHostUIHandler}) {
    ComPtr<IUnknown> asked;
    ASSERT_EQ(S_OK, site->QueryInterface(iid, asked.put_void()));
    ComPtr<IUnknown> back = asked.As<IUnknown>();
    EXPECT_EQ(identity.get(), back.get());
  }
  ComPtr<IUnknown> none;
  EXPECT_EQ(E_NOINTERFACE, site->QueryInterface(IID_IDispatch, none.put_void()));
  EXPECT_EQ(nullptr, none.get());

  auto in_place = site.As<IOleInPlaceSite>();
  HWND window = nullptr;
  ASSERT_EQ(S_OK, in_place->GetWindow(&window));
  EXPECT_EQ(host.m_hWnd, window);
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  ASSERT_EQ(S_OK, in_place->GetWindowContext(frame.put(), document.put(), &position, &clip, &info));
  ASSERT_TRUE(frame);
  HWND frame_window = nullptr;
  frame->GetWindow(&frame_window);
  EXPECT_EQ(host.m_hWnd, frame_window);
  CRect client;
  host.GetClientRect(&client);
  EXPECT_EQ(client, CRect(position));
  EXPECT_EQ(client, CRect(clip));
  EXPECT_EQ(host.m_hWnd, info.hwndFrame);

  DOCHOSTUIINFO ui{};
  ASSERT_EQ(S_OK, site.As<IDocHostUIHandler>()->GetHostInfo(&ui));
  EXPECT_EQ(sizeof ui, ui.cbSize);
  EXPECT_TRUE(ui.dwFlags & DOCHOSTUIFLAG_NO3DBORDER);
}

// The control's own windows inside the host: what its in-place activation made.
int ChildWindows(HWND parent) {
  int count = 0;
  EnumChildWindows(parent, [](HWND, LPARAM counted) { return ++*reinterpret_cast<int*>(counted), TRUE; },
                   reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(BrowserSiteTest, TheControlGoesInPlaceAndFollowsTheWindowsSize) {
  CWnd place;
  ASSERT_TRUE(place.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 1));
  std::unique_ptr<html_engine_view> view(web_host::EmbedBrowserControl(place.m_hWnd));
  ASSERT_TRUE(view) << "the web browser control could not be made";
  EXPECT_TRUE(view->loading);
  EXPECT_LT(0, ChildWindows(place.m_hWnd));
  HWND control = GetWindow(place.m_hWnd, GW_CHILD);
  ASSERT_NE(nullptr, control);
  CRect shown;
  GetClientRect(control, &shown);
  EXPECT_EQ(CRect(0, 0, 300, 200), shown);

  place.MoveWindow(CRect(10, 10, 410, 160));
  web_host::PlaceBrowserView(*view, place.m_hWnd);
  GetClientRect(control, &shown);
  EXPECT_EQ(CRect(0, 0, 400, 150), shown);

  // No engine behind it here: no document, never complete.
  EXPECT_FALSE(web_host::DocumentOf(*view));
  EXPECT_FALSE(web_host::DocumentComplete(*view));
  // Out of place again with the view: the control's windows go with it.
  view.reset();
  EXPECT_EQ(0, ChildWindows(place.m_hWnd));
  place.DestroyWindow();
}

// What the host makes of it: no engine, said in the window's place.
TEST_F(BrowserSiteTest, TheHostMakesNoViewWithoutTheEngine) {
  CWnd place;
  ASSERT_TRUE(place.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 1));
  EXPECT_EQ(nullptr, web_host::CreateBrowserView(place.m_hWnd));
  EXPECT_EQ(0, ChildWindows(place.m_hWnd));
  place.DestroyWindow();
}

}  // namespace
