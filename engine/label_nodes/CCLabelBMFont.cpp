/*
 * Turns a string into positioned glyph sprites in two stages, keeping the caller's text apart from
 * the text that is laid out. A new text is stored as the initial string; updateLabel then copies
 * it into the laid-out string and places one sprite per drawable character. Line breaking reads
 * those sprite positions, builds a text with line feeds inserted and has it laid out a second
 * time, and alignment finally shifts the finished lines. The passes share state only through the
 * laid-out string and the sprites' tags and visibility, so they must run in that order. Changes of
 * width, alignment, scale or anchor start again from the initial string, so earlier breaks and
 * shifts do not pile up.
 */
#include "label_nodes/CCLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "CCDirector.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

std::vector<unsigned short> utf16FromUTF8(const char* text) {
    // The converter hands back an array that is owned here, so it is copied into a vector and
    // freed at once. Null text is read as empty.
    unsigned short* units = ccUTF8ToUTF16(text ? text : "", -1);
    std::vector<unsigned short> out = ccUTF16ToVector(units);
    delete[] units;
    return out;
}

// The glyph sprites by tag, for tags below count: the first child with each tag, as getChildByTag finds it.
std::vector<CCSprite*> spritesByTag(CCArray* children, size_t count) {
    // One pass over the children fills the whole table, which spares a search through them for
    // every character. Sprites left from a longer text have tags at or above count and stay out of
    // the table.
    std::vector<CCSprite*> table(count, nullptr);
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* sprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i));
        if (!sprite || sprite->getTag() < 0) {
            continue;
        }
        const size_t tag = static_cast<size_t>(sprite->getTag());
        if (tag < count && !table[tag]) {
            table[tag] = sprite;
        }
    }
    return table;
}

} // namespace

void CCLabelBMFont::purgeCachedData() {
    // Labels in use keep their font, since each holds its own reference to its configuration.
    FNTConfigRemoveCache();
}

CCLabelBMFont::CCLabelBMFont() {
    resetRGBA(true);
}

CCLabelBMFont::~CCLabelBMFont() {
    CC_SAFE_RELEASE(m_pConfiguration);
}

CCLabelBMFont* CCLabelBMFont::create() {
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    // The label has not been autoreleased at this point, so a plain delete is its only release.
    delete label;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile) {
    return create(str, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment) {
    return create(str, fntFile, width, alignment, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment, CCPoint imageOffset) {
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelBMFont::init() {
    return initWithString(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::initWithString(const char* str, const char* fntFile, float width,
                                   CCTextAlignment alignment, CCPoint imageOffset) {
    CCTexture2D* texture = nullptr;
    if (fntFile) {
        CCBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
        if (!config) {
            return false;
        }
        // A font whose page image does not load has nothing to draw with.
        texture = CCTextureCache::sharedTextureCache()->addImage(config->getAtlasName());
        if (!texture) {
            return false;
        }
        // The new configuration is retained before the old one is released, because both can be
        // the same cached object when a label is initialised again with the same font.
        config->retain();
        CC_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = config;
        m_sFntFile = fntFile;
    } else {
        // Without a font file an empty texture stands in, so that the batch node still gets an
        // atlas.
        texture = new CCTexture2D();
        texture->autorelease();
    }
    if (!str) {
        str = "";
    }
    // The byte length serves as the initial capacity. It is never less than the number of UTF-16
    // units: a two-byte "é" is one unit, a four-byte character is two.
    if (!CCSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(str)))) {
        return false;
    }

    m_fWidth = width;
    m_pAlignment = alignment;
    resetRGBA(true);
    setContentSize(CCSizeZero);
    // With premultiplied alpha the texture's colours are already scaled by their alpha, so opacity
    // has to scale the glyphs' RGB too. The atlas read here exists only after initWithTexture.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_tImageOffset = imageOffset;

    // Comes last because it lays the text out from the width, alignment and image offset stored
    // above.
    setString(str, true);
    return true;
}

// ---- text

void CCLabelBMFont::setString(const char* newString) {
    setString(newString, true);
}

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    if (!newString) {
        newString = "";
    }
    if (needUpdateLabel) {
        m_sInitialStringUTF8 = newString;
    }
    std::vector<unsigned short> units = utf16FromUTF8(newString);
    // The UTF-16 overload takes no length, so the text must end with a zero.
    units.push_back(0);
    setString(units.data(), needUpdateLabel);
}

void CCLabelBMFont::setCString(const char* label) {
    setString(label);
}

// Both kinds of text arrive here. With needUpdateLabel the initial string is replaced and
// updateLabel calls back with false; that second call sets only the laid-out string and places the
// glyphs, which ends the recursion.
void CCLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel) {
    std::vector<unsigned short> copy = ccUTF16ToVector(newString);
    if (needUpdateLabel) {
        m_sInitialString = std::move(copy);
    } else {
        m_sString = std::move(copy);
    }
    // Hiding comes before the layout, which shows again just the sprites it uses. Those left over
    // stay hidden as children for later reuse, and the breaking and aligning passes take a hidden
    // sprite as no glyph.
    hideAllChildren();
    if (needUpdateLabel) {
        updateLabel();
    } else {
        createFontChars();
    }
}

void CCLabelBMFont::hideAllChildren() {
    CCArray* children = getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        static_cast<CCNode*>(children->objectAtIndex(i))->setVisible(false);
    }
}

int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) {
    return m_pConfiguration ? m_pConfiguration->kerningAmount(first, second) : 0;
}

// Works in font pixels with y pointing up and divides by the content scale factor when it hands
// values to sprites or to the content size. Sprites are matched to characters by tag, so a sprite
// made for an earlier text is given a new texture rectangle and position instead of being created
// again.
void CCLabelBMFont::createFontChars() {
    const size_t length = m_sString.size();
    if (length == 0 || !m_pConfiguration || !m_pobTextureAtlas) {
        setContentSize(CCSizeZero);
        return;
    }
    const double scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // Metrics come from outside data: the pen moves in double so that no sum can overflow.
    const double commonHeight = m_pConfiguration->getCommonHeight();

    unsigned int lines = 1;
    // The last character is left out of the count, so a closing line feed adds no height: "a\nb\n"
    // has two lines.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (m_sString[i] == '\n') {
            ++lines;
        }
    }
    const double totalHeight = commonHeight * lines;
    double nextX = 0.0;
    // The first line is the topmost. With three lines of height 20 the total is 60, and nextY runs
    // 40, 20, 0.
    double nextY = totalHeight - commonHeight;
    // 0xFFFF is not a Unicode character; it stands for "nothing before" at the first glyph.
    unsigned short prev = 0xFFFF;
    double longestLine = 0.0;
    const ccBMFontGlyph* last = nullptr;

    CCTexture2D* texture = m_pobTextureAtlas->getTexture();
    const std::set<unsigned int>* characterSet = m_pConfiguration->getCharacterSet();
    std::vector<CCSprite*> sprites = spritesByTag(getChildren(), length);

    for (size_t i = 0; i < length; ++i) {
        const unsigned short c = m_sString[i];
        if (c == '\n') {
            nextX = 0.0;
            nextY -= commonHeight;
            continue;
        }
        // A character the font lacks takes no space and leaves prev alone, so kerning is looked up
        // between the drawn glyphs on either side of it.
        if (!characterSet || characterSet->find(c) == characterSet->end()) {
            continue;
        }
        const ccBMFontGlyph* glyph = m_pConfiguration->glyphForId(c);
        if (!glyph) {
            continue;
        }
        const int kerning = kerningAmountForFirst(prev, c);

        CCRect rect = glyph->rect;
        // The rectangle goes from pixels to points, and the image offset is added in points. At
        // scale 2 an origin of 64 with an offset of 3 becomes 35.
        rect.origin.x = static_cast<float>(rect.origin.x / scale) + m_tImageOffset.x;
        rect.origin.y = static_cast<float>(rect.origin.y / scale) + m_tImageOffset.y;
        rect.size.width = static_cast<float>(rect.size.width / scale);
        rect.size.height = static_cast<float>(rect.size.height / scale);

        CCSprite* fontChar = sprites[i];
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            fontChar = new CCSprite();
            if (!fontChar->initWithTexture(texture, rect)) {
                fontChar->release();
                continue;
            }
            addChild(fontChar, static_cast<int>(i), static_cast<int>(i));
            // The parent is checked before the release, because a sprite that was not added has no
            // other owner and is destroyed by it. Once added, the sprite is kept alive by the
            // label's child list.
            const bool added = fontChar->getParent() == this;
            fontChar->release();
            if (!added) {
                continue;
            }
            // A new sprite has missed earlier colour and opacity changes, so it takes over the
            // label's present values here.
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        fontChar->setTextureRect(rect, false, rect.size);

        // Gives the centre of the glyph, matching a sprite's default anchor. With nextX 30,
        // xOffset 2, width 10 and kerning -1, x is 36 pixels, or 18 points at scale 2.
        const double x = kerning + ((nextX + glyph->xOffset) + glyph->rect.size.width * 0.5);
        // The height in rect is already in points, so it is multiplied back to pixels. With nextY
        // 40, line height 20, yOffset 4 and a glyph 12 pixels high, the top is at 56 and the
        // centre at 50.
        const double y = (nextY + (commonHeight - glyph->yOffset)) - (rect.size.height * 0.5) * scale;
        fontChar->setPosition(CCPoint(static_cast<float>(x / scale), static_cast<float>(y / scale)));

        nextX += static_cast<double>(glyph->xAdvance) + kerning;
        prev = c;
        longestLine = std::max(longestLine, nextX);
        last = glyph;
    }

    double width = longestLine;
    // A glyph can be wider than its advance and reach past the pen. For a single line whose pen
    // ends at 100, with a last glyph of advance 8 and width 11, the width becomes 103.
    if (last && last->xAdvance < last->rect.size.width) {
        width += last->rect.size.width - last->xAdvance;
    }
    setContentSize(CCSize(static_cast<float>(width / scale), static_cast<float>(totalHeight / scale)));
}

// Starts from the unbroken text each time. Breaking needs the glyph positions of a first layout,
// and aligning needs the lines that breaking leaves. Left alignment needs no pass, as each line
// already starts at x 0.
void CCLabelBMFont::updateLabel() {
    std::vector<unsigned short> initial = m_sInitialString;
    initial.push_back(0);
    setString(initial.data(), false);

    if (m_fWidth > 0) {
        breakLines();
    }
    if (m_pAlignment != kCCTextAlignmentLeft) {
        alignLines();
    }
}

void CCLabelBMFont::breakLines() {
    // Walks the laid-out text by index: the glyph of character i is the sprite tagged i, and a character
    // without one (a line feed, or a character the font lacks) is carried along without geometry.
    const std::vector<unsigned short> str = m_sString;
    const std::vector<CCSprite*> sprites = spritesByTag(getChildren(), str.size());
    const float scaleX = getScaleX();
    // Edges are multiplied by the label's horizontal scale, so the width limit applies to the text
    // as scaled. At scale 2 a glyph centred at 50 and 10 wide spans 90 to 110.
    auto left = [scaleX](CCSprite* g) {
        return g->getPositionX() * scaleX - g->getContentSize().width * scaleX * g->getAnchorPoint().x;
    };
    auto right = [scaleX](CCSprite* g) {
        return g->getPositionX() * scaleX + g->getContentSize().width * scaleX * g->getAnchorPoint().x;
    };

    // Text in result is settled; word collects the characters since the last break opportunity and
    // can still move to the next line.
    std::vector<unsigned short> result;
    std::vector<unsigned short> word;
    bool wordStarted = false;
    bool lineStarted = false;
    float startOfWord = -1.0f;
    float startOfLine = -1.0f;

    for (size_t i = 0; i < str.size();) {
        const unsigned short c = str[i];
        if (c == '\n') {
            ccUTF16TrimTrailingSpace(word);
            word.push_back('\n');
            result.insert(result.end(), word.begin(), word.end());
            word.clear();
            // Glyphs after a line feed were laid out from x 0 again, so both start marks are
            // dropped and taken anew from the next glyph.
            wordStarted = lineStarted = false;
            startOfWord = startOfLine = -1.0f;
            ++i;
            continue;
        }
        CCSprite* g = sprites[i] && sprites[i]->isVisible() ? sprites[i] : nullptr;
        if (!g) {
            word.push_back(c);
            ++i;
            continue;
        }
        bool startsLine = false;
        if (!wordStarted) {
            startOfWord = left(g);
            wordStarted = true;
        }
        if (!lineStarted) {
            // After a whole word has moved down, startOfWord still holds its left edge, so the new
            // line is measured from there and not from the present glyph.
            startOfLine = startOfWord;
            lineStarted = true;
            startsLine = word.empty();
        }
        // White space closes the word and is settled with it without a width test, so it may hang
        // over the limit but never causes a break.
        if (ccIsUnicodeSpace(c)) {
            word.push_back(c);
            result.insert(result.end(), word.begin(), word.end());
            word.clear();
            wordStarted = false;
            startOfWord = -1.0f;
            ++i;
            continue;
        }
        if (right(g) - startOfLine > m_fWidth) {
            if (!m_bLineBreakWithoutSpaces) {
                // The word moves to the next line as a whole.
                word.push_back(c);
                // The value -1 means that nothing but spaces precedes the word. A break there
                // would only leave an empty line, so the spaces are dropped instead. A word wider
                // than the limit is not split in this mode and sticks out.
                if (ccUTF16FindLastNotChar(result, 0x20) != -1) {
                    ccUTF16TrimTrailingSpace(result);
                    if (!result.empty()) {
                        result.push_back('\n');
                    }
                } else {
                    result.clear();
                }
                lineStarted = false;
                startOfLine = -1.0f;
                ++i;
                continue;
            }
            // A glyph wider than the whole width that starts its line stays there: breaking before it
            // again would never end.
            if (!startsLine) {
                // Breaks in front of the present character. With a width of 50 and glyphs 20 wide,
                // the third of "abcd" ends at 60, so "ab" is closed; measured again from 40, "cd"
                // ends at 40 and fits.
                ccUTF16TrimTrailingSpace(word);
                word.push_back('\n');
                result.insert(result.end(), word.begin(), word.end());
                word.clear();
                wordStarted = lineStarted = false;
                startOfWord = startOfLine = -1.0f;
                continue; // the same character starts the new line
            }
        }
        word.push_back(c);
        ++i;
    }
    result.insert(result.end(), word.begin(), word.end());
    result.push_back(0);
    // The inserted line feeds shift the character indices, so the second layout gives sprites to
    // characters afresh and the table used above no longer matches.
    setString(result.data(), false);
}

void CCLabelBMFont::alignLines() {
    const std::vector<unsigned short>& str = m_sString;
    const size_t length = str.size();
    const std::vector<CCSprite*> sprites = spritesByTag(getChildren(), length);
    const float contentWidth = getContentSize().width;

    size_t lineStart = 0;
    // Runs one step past the end, so that a last line without a line feed is closed as well.
    for (size_t q = 0; q <= length; ++q) {
        if (q < length && str[q] != '\n') {
            continue;
        }
        // The line is [lineStart, q); its last shown glyph decides its width.
        CCSprite* lastGlyph = nullptr;
        for (size_t t = q; t > lineStart && !lastGlyph; --t) {
            if (sprites[t - 1] && sprites[t - 1]->isVisible()) {
                lastGlyph = sprites[t - 1];
            }
        }
        if (lastGlyph) {
            // Lines start at x 0, so the right edge of the last glyph is the line's width. In a
            // content width of 100, a line of 60 moves by 40 for right alignment and by 20 for
            // centring.
            const float lineWidth = lastGlyph->getPosition().x + lastGlyph->getContentSize().width * 0.5f;
            float shift = 0.0f;
            if (m_pAlignment == kCCTextAlignmentRight) {
                shift = contentWidth - lineWidth;
            } else if (m_pAlignment == kCCTextAlignmentCenter) {
                shift = contentWidth * 0.5f - lineWidth * 0.5f;
            }
            if (shift != 0.0f) {
                for (size_t t = lineStart; t < q; ++t) {
                    if (sprites[t] && sprites[t]->isVisible()) {
                        const CCPoint& p = sprites[t]->getPosition();
                        sprites[t]->setPosition(CCPoint(p.x + shift, p.y));
                    }
                }
            }
        }
        lineStart = q + 1;
    }
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment) {
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width) {
    // Zero or a negative width turns breaking off.
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setFntFile(const char* fntFile) {
    if (!fntFile || m_sFntFile == fntFile) {
        return;
    }
    // Configuration and texture are both loaded before any member changes, so a failed load leaves
    // the label with its old font.
    CCBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
    if (!config) {
        return;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(config->getAtlasName());
    if (!texture) {
        return;
    }
    config->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = config;
    m_sFntFile = fntFile;
    setTexture(texture);
    createFontChars();
}

// ---- node overrides

void CCLabelBMFont::setScaleX(float scaleX) {
    // The base class stores the scale first, because breakLines reads it when it measures glyphs.
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY) {
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setScale(float scale) {
    CCSpriteBatchNode::setScale(scale);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point) {
    // An unchanged anchor skips the relayout.
    if (!point.equals(m_obAnchorPoint)) {
        CCSpriteBatchNode::setAnchorPoint(point);
        updateLabel();
    }
}

// ---- colour

void CCLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    CCArray* children = getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (auto* item = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            item->setOpacityModifyRGB(isOpacityModifyRGB);
        }
    }
}

void CCLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity) {
    // The label's own displayed value is worked out first, since that is what the children
    // receive. The colour version below keeps the same order.
    tintDisplayedOpacity(parentOpacity);
    rgba::cascadeOpacityToChildren(this, m_cDisplayedOpacity);
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor) {
    tintDisplayedColor(parentColor);
    rgba::cascadeColorToChildren(this, m_tDisplayedColor);
}

} // namespace engine
