#pragma once

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/xml/CXmlNode.h"

namespace veko {

class IInStream;
class IOutStream;
class IURI;

// An XML document: one root element tree of CXmlNode objects, loaded from
// and saved to streams and URIs through TinyXML. Loads accept UTF-8 with or
// without a byte-order mark and UTF-16 with one; saves write a declaration,
// tab indentation and "\n" line ends, with the mark the encoding names
// (EF BB BF for "UTF-8", FF FE and UTF-16LE text for "UTF-16").
class CXmlDocument : public CXmlNode {
public:
  CXmlDocument(const String& encoding, const String& version);
  ~CXmlDocument() override;

  // Replaces the root by the stream's tree. Every failure is thrown
  // (CParseError for text that does not parse, nests too deeply or holds no
  // element); the root then stays as it was.
  virtual void loadFromStream(const P<IInStream>& stream);
  virtual void loadFromURI(IURI& uri);
  // CError when there is no root node; nothing is written then.
  virtual void saveToStream(const P<IOutStream>& stream);
  // Files are replaced atomically (a temporary file renamed over the old
  // one), so a failed save keeps the old file; other URIs go through the
  // stream registry.
  virtual void saveToURI(IURI& uri);
  virtual String getEncoding();
  virtual String getVersion();
  virtual P<CXmlNode> getRootNode();
  // The node's parent link stays as it is.
  virtual void setRootNode(const P<CXmlNode>& node);

private:
  P<CXmlNode> root;
  String indentation;
  String encoding;
  String version;
};

} // namespace veko
