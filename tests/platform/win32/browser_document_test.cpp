// Tests of the control's document as the view reaches it.
//
// Wine's control never gets a document (its HTML engine is missing), so IHTMLWindow2::execScript
// and IHTMLDocument2::write cannot be reached here; what is tested is that the control's missing
// document is reported as a failure, not a crash. The fallback by the script object's "eval" is
// tested on a real script engine: Wine's JScript, hosted here as the page's engine would be.

#include <gtest/gtest.h>
#include <activscp.h>
#include <dispex.h>
#include <exdisp.h>

#include <string>
#include <string_view>

#include "platform/win32/browser_document.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/win32_browser_view.h"
#include "tests/platform/win32/browser_test_support.h"

namespace kemlog::platform::win32 {
namespace {

// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
constexpr CLSID kJScript = {0xf414c260, 0x6ac0, 0x11cf, {0xb6, 0xd1, 0x00, 0xaa, 0x00, 0xbb, 0xbb, 0x58}};

// The least a script engine needs of its host; it counts the engine's error reports.
class ScriptSite final : public IActiveScriptSite {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IActiveScriptSite) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR, DWORD, IUnknown**, ITypeInfo**) override {
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError*) override {
    ++errors;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

  int errors = 0;

 private:
  ULONG refs_ = 1;
};

// Only the IDispatch of a script object, as an engine without IDispatchEx would offer it.
class PlainDispatch final : public IDispatch {
 public:
  explicit PlainDispatch(IDispatch* inner) : inner_(inner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* wrong) override {
    return inner_->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
  }

 private:
  ULONG refs_ = 1;
  IDispatch* inner_;
};

class ScriptObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(kJScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, engine.PutVoid()), S_OK);
    parser = engine.As<IActiveScriptParse>();
    ASSERT_TRUE(parser);
    ASSERT_EQ(parser->InitNew(), S_OK);
    ASSERT_EQ(engine->SetScriptSite(&site), S_OK);
    ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    ASSERT_EQ(engine->GetScriptDispatch(nullptr, global.Put()), S_OK);
    ASSERT_TRUE(global);
  }
  void TearDown() override {
    global.Reset();
    parser.Reset();
    if (engine) engine->Close();
  }

  // The value of `expression` in the engine, as text.
  std::wstring Value(const wchar_t* expression) {
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception = {};
    if (FAILED(parser->ParseScriptText(expression, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION,
                                       &result, &exception)) ||
        FAILED(VariantChangeType(&result, &result, 0, VT_BSTR))) {
      return L"(no value)";
    }
    std::wstring text(V_BSTR(&result), SysStringLen(V_BSTR(&result)));
    VariantClear(&result);
    return text;
  }

  ScriptSite site;
  ComPtr<IActiveScript> engine;
  ComPtr<IActiveScriptParse> parser;
  ComPtr<IDispatch> global;
};

TEST_F(ScriptObjectTest, EvaluatesEachCallInOrderInTheGlobalScope) {
  EXPECT_EQ(ControlDocument::Evaluate(*global, L"var seen = [];"), S_OK);
  // A function defined by one call is there for the next: the calls share the global scope.
  EXPECT_EQ(ControlDocument::Evaluate(*global, L"function record(x, y) { seen.push(x + ':' + y); }"), S_OK);
  EXPECT_EQ(ControlDocument::Evaluate(*global, L"record(35.679916, 139.770161)"), S_OK);
  EXPECT_EQ(ControlDocument::Evaluate(*global, L"record('\u5730\u56F3', 'caf\u00E9')"), S_OK);
  EXPECT_EQ(Value(L"seen.join('|')"), L"35.679916:139.770161|\u5730\u56F3:caf\u00E9");
}

TEST_F(ScriptObjectTest, AnErrorEndsItsOwnCallOnlyAndNothingRunsTwice) {
  ASSERT_EQ(ControlDocument::Evaluate(*global, L"var seen = [];"), S_OK);
  const wchar_t* failing[] = {
      L"seen.push('syntax'",                // never runs
      L"seen.push('thrown'); throw 1;",     // runs up to the throw
      L"undefinedFunction(); seen.push('after')",
  };
  for (const wchar_t* call : failing) {
    EXPECT_TRUE(FAILED(ControlDocument::Evaluate(*global, call))) << call;
    EXPECT_EQ(ControlDocument::Evaluate(*global, L"seen.push('next')"), S_OK) << call;
  }
  EXPECT_EQ(Value(L"seen.join('|')"), L"next|thrown|next|next");
}

TEST_F(ScriptObjectTest, ReachesEvalThroughAPlainDispatchInterface) {
  PlainDispatch plain(global.Get());
  EXPECT_FALSE(ComPtr<IDispatch>(&plain).As<IDispatchEx>());
  EXPECT_EQ(ControlDocument::Evaluate(plain, L"var seen = 'plain';"), S_OK);
  EXPECT_TRUE(FAILED(ControlDocument::Evaluate(plain, L"throw 1;")));
  EXPECT_EQ(Value(L"seen"), L"plain");
}

// Wine's control: the document the calls need never comes.
class ControlDocumentTest : public ::testing::Test {
 protected:
  test::HostWindows windows;
};

TEST_F(ControlDocumentTest, WithoutADocumentWritingAndScriptsFailHarmlessly) {
  BrowserView view(windows.Host());
  ASSERT_TRUE(view.HasControl());
  view.LoadPage("<p>page</p>", {});
  test::Pump(200);
  ComPtr<IDispatch> document;
  EXPECT_EQ(view.Browser()->get_Document(document.Put()), S_FALSE) << "Wine's control has a document now";
  ControlDocument control;
  EXPECT_EQ(control.RunScript(*view.Browser(), L"movpos(35.0, 139.0)"), E_PENDING);
  EXPECT_EQ(control.Write(*view.Browser(), L"<p>page</p>"), E_PENDING);
}

TEST_F(ControlDocumentTest, APageThatCannotBeWrittenLeavesTheViewWithoutADocument) {
  BrowserView view(windows.Host());
  ASSERT_TRUE(view.HasControl());
  test::EngineStandIn engine(view.Browser());
  view.LoadPage("<p>page</p>", {});
  ASSERT_EQ(engine.Addresses(), std::vector<std::wstring>{L"about:blank"});
  // The blank document completes, but the control has no document to write the page into.
  engine.Complete(L"about:blank");
  EXPECT_FALSE(view.HasDocument());
  view.RunScript("movpos(35.0, 139.0)");  // dropped, harmlessly
}

}  // namespace
}  // namespace kemlog::platform::win32
