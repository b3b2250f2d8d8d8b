// The control as a container meets it: the page's location, late binding,
// in-place activation and the picture of the control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/TextEncoding.h"
#include "sequence/TraineeActions.h"
#include "support/TestTaskModuleHost.h"
#include "viewer/AnimationViewer.h"
#include "viewer/control/MerivoViewer.h"
#include "ViewerControlTestSupport.h"

namespace merivo {
namespace {

// A client site on a web page at URL, hearing of changed properties.
class TPageSite : public TComObject<IServiceProvider, IWebBrowserApp, IPropertyNotifySink> {
 public:
  explicit TPageSite(std::u16string URL) : URL(std::move(URL)) {}
  // Only the web-browser service is offered, and any other service ID gets E_NOINTERFACE. For that
  // service, the requested interface comes from this same object, so the control reaches
  // GetLocationURL through the site.
  HRESULT QueryService(const TGUID& Service, const TGUID& iid, void** object) override {
    if (!(Service == IID_IWebBrowserApp)) return E_NOINTERFACE;
    return QueryInterface(iid, object);
  }
  // Hands back the URL unchanged. The test below checks that relative names end up in this URL's
  // folder, with its escapes decoded.
  HRESULT GetLocationURL(std::u16string* Value) override {
    *Value = URL;
    return S_OK;
  }
  // Records every dispatch ID the control reports, in order, so a test can compare the whole list
  // against exactly the IDs it expects.
  HRESULT OnChanged(int32_t DispatchId) override {
    Changed.push_back(DispatchId);
    return S_OK;
  }
  // Edits are always allowed, so this site never vetoes a property change.
  HRESULT OnRequestEdit(int32_t) override { return S_OK; }

  std::u16string URL;
  std::vector<int32_t> Changed;
};

// Each test gets a shown 800x600 page widget to activate the control in, and a fresh control.
class MerivoViewerContainer : public ::testing::Test {
 protected:
  MerivoViewerContainer() {
    Page.resize(800, 600);
    Page.show();
    control = MakeComObject<TMerivoViewer>();
  }

  // Puts Name through the control's setter and reads it back. The result is the name as the
  // control stored it, resolved against the site's page if there is one, and converted to UTF-8
  // for comparison.
  std::string FileNameAfterPut(const std::u16string& Name) {
    EXPECT_EQ(S_OK, control->PutFileName(Name));
    std::u16string value;
    EXPECT_EQ(S_OK, control->GetFileName(&value));
    return Utf16ToUtf8(value);
  }

  // Renders Width x Height into a memory stream and reads it back. Seeking zero from the end
  // reports the stream's length. Rewinding then lets ReadBuffer copy every byte, and the bytes are
  // decoded as a BMP.
  QImage Picture(int32_t Width, int32_t Height) {
    ComPtr<IStream> stream = CreateMemoryStream();
    EXPECT_EQ(S_OK, control->GetPicture(Width, Height, stream.Get()));
    uint64_t size = 0;
    stream->Seek(0, 2, &size);
    RewindStream(*stream);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    ReadBuffer(*stream, bytes.data(), static_cast<uint32_t>(size));
    return QImage::fromData(bytes, "BMP");
  }

  QWidget Page;
  ComPtr<TMerivoViewer> control;
};

TEST_F(MerivoViewerContainer, FileNameIsTakenInThePagesFolder) {
  auto site = MakeComObject<TPageSite>(u"file:///srv/My%20Files/Course%23%C3%A9/page.htm");
  control->SetClientSite(static_cast<IServiceProvider*>(site.Get()));
  EXPECT_EQ(FileNameAfterPut(u"loop.mvo"), "/srv/My Files/Course#\u00e9/loop.mvo");
  // A trailing 0 character on the name is dropped, so this resolves the same as the plain name.
  EXPECT_EQ(FileNameAfterPut(std::u16string(u"loop.mvo") + u'\0'), "/srv/My Files/Course#\u00e9/loop.mvo");
  // An absolute name ignores the page's folder.
  EXPECT_EQ(FileNameAfterPut(u"/data/loop.mvo"), "/data/loop.mvo");
  EXPECT_FALSE(control->GetViewer()->IsLoaded()) << "no such file; the view says so";

  // Without a site there is no page URL, so the name is kept as given.
  control->SetClientSite(nullptr);
  EXPECT_EQ(FileNameAfterPut(u"loop.mvo"), "loop.mvo") << "without a page, the name as given";
}

TEST_F(MerivoViewerContainer, DisableGetDataIsToldToTheSiteAndOutlinesThePicture) {
  auto site = MakeComObject<TPageSite>(u"https://example.org/");
  control->SetClientSite(static_cast<IServiceProvider*>(site.Get()));
  // -1 is the true value here. The site must hear of the change through OnChanged with that one
  // dispatch ID and no other.
  EXPECT_EQ(S_OK, control->PutDisableGetData(-1));
  EXPECT_EQ(site->Changed, std::vector<int32_t>{DISPID_MerivoViewer_DisableGetData});

  // While the property is on, the picture is only an outline: black at both corners and white in
  // the middle.
  const QImage outline = Picture(120, 80);
  ASSERT_EQ(outline.size(), QSize(120, 80));
  EXPECT_EQ(outline.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(outline.pixelColor(119, 79), QColor(Qt::black));
  EXPECT_EQ(outline.pixelColor(60, 40), QColor(Qt::white));

  // Switching the property off gives a real rendering, which must differ from the outline.
  EXPECT_EQ(S_OK, control->PutDisableGetData(0));
  EXPECT_NE(Picture(120, 80), outline) << "a rendering of the control";
  ComPtr<IStream> stream = CreateMemoryStream();
  // A zero width is refused.
  EXPECT_EQ(E_INVALIDARG, control->GetPicture(0, 80, stream.Get()));
}

TEST_F(MerivoViewerContainer, InvokeAnswersTheMembersByDispatchId) {
  TVariant result;
  TDispParams none;
  // A property get of Enabled with no arguments answers a VT_BOOL, and -1 is true.
  ASSERT_EQ(S_OK, control->Invoke(DISPID_MerivoViewer_Enabled, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none, &result,
                                   nullptr, nullptr));
  EXPECT_EQ(result.Type, VT_BOOL);
  EXPECT_EQ(result.Bool, -1);

  TVariant falseValue;
  falseValue.Type = VT_BOOL;
  // A put carries its value under the DISPID_PROPERTYPUT named argument. falseValue is a VT_BOOL
  // left at its default, and the check below shows the viewer reads it as false.
  TDispParams put{&falseValue, &DISPID_PROPERTYPUT, 1, 1};
  ASSERT_EQ(S_OK, control->Invoke(DISPID_MerivoViewer_Enabled, IID_IUnknown, 0, DISPATCH_PROPERTYPUT, &put, nullptr,
                                  nullptr, nullptr));
  EXPECT_FALSE(control->GetViewer()->isEnabled());

  TVariant name;
  name.Type = VT_BSTR;
  // The class name is in lower case, so ClassNameIs must compare without regard to case.
  name.String = u"tanimationviewer";
  TDispParams one{&name, nullptr, 1, 0};
  ASSERT_EQ(S_OK, control->Invoke(DISPID_MerivoViewer_ClassNameIs, IID_IUnknown, 0, DISPATCH_METHOD, &one, &result,
                                  nullptr, nullptr));
  EXPECT_EQ(result.Bool, -1);

  name.String = u"/tmp/none.mvo";
  // This put reuses the one-argument params with no named put argument, and the absolute name
  // comes back unchanged.
  ASSERT_EQ(S_OK, control->Invoke(DISPID_MerivoViewer_FileName, IID_IUnknown, 0, DISPATCH_PROPERTYPUT, &one, nullptr,
                                  nullptr, nullptr));
  ASSERT_EQ(S_OK, control->Invoke(DISPID_MerivoViewer_FileName, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none,
                                  &result, nullptr, nullptr));
  EXPECT_EQ(result.String, u"/tmp/none.mvo");

  uint32_t argumentError = 99;
  // A string for the Boolean Visible property is a type mismatch. argumentError is changed from 99
  // to 0, which points at the only argument.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, control->Invoke(DISPID_MerivoViewer_Visible, IID_IUnknown, 0, DISPATCH_PROPERTYPUT,
                                                 &one, nullptr, nullptr, &argumentError));
  EXPECT_EQ(argumentError, 0u);
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            control->Invoke(99, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, control->Invoke(DISPID_MerivoViewer_ClassNameIs, IID_IUnknown, 0, DISPATCH_METHOD,
                                                  &none, &result, nullptr, nullptr));

  // Names are looked up without regard to case as well.
  const char16_t* names[] = {u"disablegetdata"};
  int32_t id = 0;
  EXPECT_EQ(S_OK, control->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id));
  EXPECT_EQ(id, DISPID_MerivoViewer_DisableGetData);
  uint32_t count = 1;
  // count starts at 1 so the check proves the call writes 0: no type information is offered.
  EXPECT_EQ(S_OK, control->GetTypeInfoCount(&count));
  EXPECT_EQ(count, 0u);
}

TEST_F(MerivoViewerContainer, ActivationShowsTheControlInTheContainerAndRestartsTheRun) {
  // An in-memory host with one task whose only version is the demo animation, marked current, so
  // that Go has something to load.
  auto host = MakeComObject<testing::TTestTaskModuleHost>();
  testing::TTestTask& task = host->AddTask("Task");
  host->AddVersion(task, testing::DemoAnimationBytes());
  host->CurrentTaskID = task.TaskID;
  ASSERT_EQ(S_OK, control->SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
  ASSERT_EQ(S_OK, control->Go(3, nullptr, nullptr));
  TAnimationViewer& viewer = *control->GetViewer();
  double now = 0;
  // The viewer now reads its time from now, which the loop below advances by 10 per step until the
  // motion ends.
  viewer.SetClock([&] { return now; });

  // Activation reparents the viewer into the page widget at exactly the given rectangle.
  ASSERT_EQ(S_OK, control->Activate(static_cast<HWND>(Page.winId()), 10, 20, 600, 450));
  EXPECT_EQ(viewer.parentWidget(), &Page);
  EXPECT_EQ(viewer.geometry(), QRect(10, 20, 600, 450));
  viewer.PerformAction(taPushIn);
  while (viewer.IsBusy()) {
    now += 10;
    viewer.AdvanceMotion();
  }
  ASSERT_NE(viewer.GetCurrentIndex(), 0);
  // Deactivating ends the run. The viewer goes back to frame 0 and hides, and the host gets one
  // result of 2, the same result the run tests expect for a run left unfinished.
  EXPECT_EQ(S_OK, control->Deactivate());
  EXPECT_EQ(viewer.GetCurrentIndex(), 0) << "a fresh run";
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_EQ(task.RunResults, std::vector<int32_t>{2});

  // Both a handle that names no window of this process and a zero handle are refused with
  // E_HANDLE.
  EXPECT_EQ(E_HANDLE, control->Activate(0x7FFF0003, 0, 0, 10, 10));
  EXPECT_EQ(E_HANDLE, control->Activate(0, 0, 0, 10, 10));
}

}  // namespace
}  // namespace merivo
