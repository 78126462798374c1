/*
 * Edits an article description and shows it read-only. The editor holds the content as a delta, a
 * JSON list of insert operations in documento_, and trades HTML with its owner through the
 * callbacks in op_. Typing in the visual page goes from the Qt document to documento_, then to the
 * HTML page and the owner; toolbar commands build a new delta, load it through recargarVisual and
 * then follow that same path. Text typed in the HTML page becomes a delta when the visual tab is
 * selected again. aplicandoCambio_ marks changes made by the code itself, so one page does not
 * answer the other. Editor and view share a document class that decides which images may be
 * loaded.
 */
#include "core/ui/descripcion_articulo_editor.h"

#include "core/html/documento_html.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/services/descripcion_html_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_icono.h"
#include "core/ui/documento_delta.h"
#include "core/ui/miniaturas_remotas.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>
#include <array>

namespace nuvra {

namespace {
// 5 * 1024 * 1024 bytes. The check uses >, so an image of exactly this size is still accepted.
constexpr qsizetype limiteImagen = 5242880;

// Las fotos https de las descripciones ya descargadas, para todas las vistas.
MiniaturasRemotas& imagenesDescripciones() {
    // Built on the first request and shared from then on, so an image fetched for one description
    // can be handed to another without asking for it again.
    static MiniaturasRemotas m(QStringLiteral("DescripcionArticuloVista"), {});
    return m;
}

// Una descripción muestra solo las imágenes que le tocan: las suyas por https (de la caché de
// imágenes de artículos, o descargadas) y las data:. Un file://, una ruta o cualquier otro
// esquema que traiga el HTML del servidor no se lee: el documento no pone en pantalla archivos
// del equipo. Tampoco carga hojas de estilo de fuera.
class DocumentoDescripcion : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Lo que no se muestra vuelve como una imagen vacía y no como nada: sin recurso, el
    // dibujante de imágenes de Qt intentaría abrir el nombre como una ruta del equipo.
    QVariant loadResource(int tipo, const QUrl& nombre) override {
        // The base loadResource is deliberately not called: it would pass the request to the
        // parent widget, and QTextBrowser's own version reads local files.
        if (tipo != QTextDocument::ImageResource) return {};
        const QVariant imagen = imagenPermitida(nombre);
        // The placeholder covers two cases: names that are refused for good and https images still
        // on their way, which the callback in imagenPermitida replaces later.
        return imagen.isValid() ? imagen : QVariant(nada());
    }

private:
    static QImage nada() {
        // One pixel is the smallest image that is not null. The fill is needed because QImage
        // leaves its memory uninitialized.
        QImage vacia(1, 1, QImage::Format_ARGB32_Premultiplied);
        vacia.fill(Qt::transparent);
        return vacia;
    }

    // Decides by scheme. A base64 data: image is decoded on the spot; https with a host tries the
    // disk cache first and the download second; http, file and a bare name such as foto.png, which
    // has no scheme, give an invalid QVariant.
    QVariant imagenPermitida(const QUrl& nombre) {
        const QString esquema = nombre.scheme().toLower();
        if (esquema == QLatin1String("data")) return imagenDeDatos(nombre.toString());
        if (esquema != QLatin1String("https") || nombre.host().isEmpty()) return {};
        const QString url = nombre.toString();
        // The cache service may not exist, in which case the image goes straight to the download.
        if (auto* cache = ImagenArticuloCacheService::instancia())
            if (const auto archivo = cache->archivo(url)) {
                const QImage guardada(*archivo);
                // A cached file that cannot be decoded is skipped, and the image is requested from
                // the network instead.
                if (!guardada.isNull()) return guardada;
            }
        QImage imagen;
        // The download can finish after the document has been destroyed; the pointer is then null
        // and the callback does nothing.
        QPointer<DocumentoDescripcion> yo(this);
        // The state returned tells both cases apart: with lista the image is already in `imagen`
        // and is returned below, otherwise an invalid value goes back now and the callback
        // delivers the image later.
        const auto estado = imagenesDescripciones().pedir(
            url, QSize(), QStringLiteral("Imagen de la descripción"), this,
            [yo, nombre] {
                // Ya lista: el documento la guarda y se vuelve a acomodar con ella.
                if (!yo) return;
                QImage llegada;
                // Asks again with no context or callback, just to collect the finished image. If
                // the download failed, the state is not lista and the placeholder stays.
                if (imagenesDescripciones().pedir(nombre.toString(), QSize(), {}, nullptr, {}, &llegada) !=
                    MiniaturasRemotas::Estado::lista)
                    return;
                // Once added, the document finds the image under this name among its own resources
                // and has no need to call loadResource for it again.
                yo->addResource(QTextDocument::ImageResource, nombre, llegada);
                // The text was laid out around a one pixel placeholder, so the whole document is
                // marked dirty to make room for the real size.
                yo->markContentsDirty(0, yo->characterCount());
            },
            &imagen);
        if (estado == MiniaturasRemotas::Estado::lista) return imagen;
        return {};
    }

    static QVariant imagenDeDatos(const QString& url) {
        // Anchored at both ends and limited to image types in base64: data:text/html, or an image
        // with percent-encoded content, does not match and ends up as the placeholder.
        static const QRegularExpression re(QStringLiteral("^data:image/[a-z0-9.+-]+;base64,(.+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(url);
        if (!m.hasMatch()) return {};
        // The format is detected from the bytes; the type declared in the URL is not used.
        const QImage imagen = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()));
        // A null QImage wrapped in a QVariant would still count as valid, so it has to be turned
        // into an empty QVariant for loadResource to use the placeholder.
        if (imagen.isNull()) return {};
        return imagen;
    }
};

} // namespace

// Builds both pages, fills them from op_.htmlInicial and connects the change signals after that,
// so loading the initial content neither calls alCambiar nor marks pending changes.
DescripcionArticuloEditor::DescripcionArticuloEditor(Opciones opciones, QWidget* parent)
    : QWidget(parent), op_(std::move(opciones)) {
    setObjectName(QStringLiteral("descripcionArticuloEditor"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // Without the tab bar the HTML page is still created and kept up to date, but nothing here
    // switches to it.
    if (op_.mostrarPestanaHtml) {
        pestanas_ = new QTabBar(this);
        pestanas_->setObjectName(QStringLiteral("pestanas"));
        pestanas_->addTab(QStringLiteral("Visual"));
        pestanas_->addTab(QStringLiteral("HTML"));
        col->addWidget(pestanas_);
    }
    barraSubida_ = new QProgressBar(this);
    barraSubida_->setObjectName(QStringLiteral("barraSubida"));
    // Equal minimum and maximum put the bar in its busy state, since the upload reports no
    // fraction.
    barraSubida_->setRange(0, 0);
    barraSubida_->setFixedHeight(2);
    barraSubida_->setTextVisible(false);
    barraSubida_->hide();
    col->addWidget(barraSubida_);

    paginas_ = new QStackedWidget(this);
    auto* caja = new QFrame;
    caja->setProperty("tarjeta", true);
    auto* cajaCol = new QVBoxLayout(caja);
    cajaCol->setContentsMargins(0, 0, 0, 0);
    cajaCol->setSpacing(0);
    visual_ = new QTextEdit;
    // The document has to be replaced before the margin, the initial load and the contentsChanged
    // connection, because all three act on whatever visual_->document() returns at that moment.
    // visual_ owns it as its parent.
    visual_->setDocument(new DocumentoDescripcion(visual_));
    visual_->setObjectName(QStringLiteral("editorVisual"));
    visual_->setPlaceholderText(QStringLiteral("Describe el articulo. Puedes pegar desde Word."));
    visual_->setFixedHeight(qRound(op_.altura));
    visual_->setFrameShape(QFrame::NoFrame);
    visual_->document()->setDocumentMargin(12);
    // An ordinary paste therefore enters as plain text; formatted content comes in through
    // pegarConFormato, which converts it to the delta first.
    visual_->setAcceptRichText(false);
    // Lets eventFilter see when the visual editor loses focus.
    visual_->installEventFilter(this);
    cajaCol->addWidget(construirBarra());
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    cajaCol->addWidget(divisor);
    cajaCol->addWidget(visual_);
    // The order of the pages must match the order of the tabs, visual at 0 and HTML at 1, because
    // alCambiarPestana uses the tab index directly as the page index.
    paginas_->addWidget(caja);

    htmlTexto_ = new QPlainTextEdit;
    htmlTexto_->setObjectName(QStringLiteral("editorHtml"));
    htmlTexto_->setPlaceholderText(QStringLiteral("<p>Descripcion en HTML...</p>"));
    QFont mono(QStringLiteral("Liberation Mono"));
    // If the named family is not installed, the hint makes Qt pick another fixed-width font.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    htmlTexto_->setFont(mono);
    const int linea = QFontMetrics(mono).lineSpacing();
    // Between 8 and 14 lines plus 16 px. With a line spacing of 17 px the field goes from 152 to
    // 254 px.
    htmlTexto_->setMinimumHeight(linea * 8 + 16);
    htmlTexto_->setMaximumHeight(linea * 14 + 16);
    paginas_->addWidget(htmlTexto_);
    col->addWidget(paginas_);

    // The HTML page starts with the text as received, only trimmed. The first edit in the visual
    // page replaces it with the HTML generated from the delta.
    htmlTexto_->setPlainText(op_.htmlInicial.trimmed());
    documento_ = DescripcionHtmlService::htmlADelta(op_.htmlInicial);
    aplicandoCambio_ = true;
    documento_delta::cargar(documento_, *visual_->document());
    aplicandoCambio_ = false;
    connect(visual_->document(), &QTextDocument::contentsChanged, this, [this] { alCambiarDocumentoVisual(); });
    connect(htmlTexto_, &QPlainTextEdit::textChanged, this, [this] { alCambiarHtml(); });
    if (pestanas_) connect(pestanas_, &QTabBar::currentChanged, this, [this](int i) { alCambiarPestana(i); });
    actualizarBotonGuardar();
}

// Generated from documento_, so text typed in the HTML page is not included until the visual tab
// is selected and alCambiarPestana converts it.
QString DescripcionArticuloEditor::html() const {
    return DescripcionHtmlService::deltaAHtml(documento_);
}

// Fills the toolbar and returns the scroll area that wraps it, not the bar itself, so in a narrow
// window the buttons scroll sideways instead of forcing the editor to be wider.
QWidget* DescripcionArticuloEditor::construirBarra() {
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("barraFormato"));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(6, 4, 6, 4);
    fila->setSpacing(2);
    // Adds a button to the row. An empty `accion` leaves it unconnected: the color and link
    // buttons are connected by hand afterwards because their handlers need the button itself to
    // place the popup under it.
    auto boton = [&](const char* icono, const QString& tip, const char* nombre, std::function<void()> accion) {
        auto* b = new BotonIcono(QString::fromLatin1(icono), tip, QString::fromLatin1(nombre), barra, 18);
        b->setFixedSize(34, 34);
        if (accion) connect(b, &QToolButton::clicked, this, std::move(accion));
        fila->addWidget(b);
        return b;
    };
    auto separador = [&] {
        auto* d = new QFrame;
        d->setProperty("divisor", QStringLiteral("vertical"));
        fila->addWidget(d);
    };
    boton("undo", QStringLiteral("Deshacer"), "deshacer", [this] { visual_->undo(); });
    boton("redo", QStringLiteral("Rehacer"), "rehacer", [this] { visual_->redo(); });
    boton("format_bold", QStringLiteral("Negrita"), "negrita", [this] { alternarInline("bold"); });
    boton("format_italic", QStringLiteral("Cursiva"), "cursiva", [this] { alternarInline("italic"); });
    boton("format_underlined", QStringLiteral("Subrayado"), "subrayado", [this] { alternarInline("underline"); });
    boton("strikethrough_s", QStringLiteral("Tachado"), "tachado", [this] { alternarInline("strike"); });
    boton("code", QStringLiteral("Código"), "codigo", [this] { alternarInline("code"); });
    QWidget* color = boton("format_color_text", QStringLiteral("Color del texto"), "colorTexto", {});
    connect(static_cast<QToolButton*>(color), &QToolButton::clicked, this, [this, color] { elegirColor(color); });
    boton("format_clear", QStringLiteral("Quitar formato"), "quitarFormato", [this] { quitarFormato(); });
    boton("image", QStringLiteral("Insertar imagen"), "insertarImagen",
          [this] { lanzar(elegirYSubirImagen(false), QStringLiteral("DescripcionArticuloEditor")); });
    boton("photo_camera", QStringLiteral("Tomar foto"), "tomarFoto",
          [this] { lanzar(elegirYSubirImagen(true), QStringLiteral("DescripcionArticuloEditor")); });
    separador();
    // Left is the absence of the align attribute, hence the null. The final false turns toggling
    // off, so pressing Centro twice leaves the line centered.
    boton("format_align_left", QStringLiteral("Izquierda"), "alinearIzquierda", [this] { ponerLinea("align", nullptr, false); });
    boton("format_align_center", QStringLiteral("Centro"), "alinearCentro", [this] { ponerLinea("align", "center", false); });
    boton("format_align_right", QStringLiteral("Derecha"), "alinearDerecha", [this] { ponerLinea("align", "right", false); });
    boton("format_align_justify", QStringLiteral("Justificado"), "justificar", [this] { ponerLinea("align", "justify", false); });
    separador();
    titulos_ = new QComboBox(barra);
    titulos_->setObjectName(QStringLiteral("estiloTitulo"));
    titulos_->addItems({QStringLiteral("Normal"), QStringLiteral("Título 1"), QStringLiteral("Título 2"),
                        QStringLiteral("Título 3")});
    // `activated` fires for choices made by the user, not when code changes the index. The index
    // doubles as the heading level: 0 removes the header attribute and 2 sets Título 2.
    connect(titulos_, &QComboBox::activated, this, [this](int i) {
        ponerLinea("header", i == 0 ? Json(nullptr) : Json(i), false);
    });
    fila->addWidget(titulos_);
    separador();
    boton("format_list_numbered", QStringLiteral("Lista numerada"), "listaNumerada", [this] { ponerLinea("list", "ordered"); });
    boton("format_list_bulleted", QStringLiteral("Viñetas"), "listaVinetas", [this] { ponerLinea("list", "bullet"); });
    // Lines turned into a task list start out as not done.
    boton("checklist", QStringLiteral("Lista de tareas"), "listaTareas", [this] { ponerLinea("list", "unchecked"); });
    separador();
    boton("format_quote", QStringLiteral("Cita"), "cita", [this] { ponerLinea("blockquote", true); });
    boton("format_indent_increase", QStringLiteral("Aumentar sangría"), "aumentarSangria", [this] { cambiarSangria(1); });
    boton("format_indent_decrease", QStringLiteral("Reducir sangría"), "reducirSangria", [this] { cambiarSangria(-1); });
    separador();
    QWidget* enlace = boton("link", QStringLiteral("Enlace"), "enlace", {});
    connect(static_cast<QToolButton*>(enlace), &QToolButton::clicked, this, [this, enlace] { editarEnlace(enlace); });
    separador();
    boton("content_paste", QStringLiteral("Pegar con formato (Word, Excel, web)"), "pegarConFormato",
          [this] { lanzar(pegarConFormato(), QStringLiteral("DescripcionArticuloEditor")); });
    // Without alGuardar there is no save button, and the methods that deal with pending changes
    // leave early.
    if (op_.alGuardar) {
        botonGuardar_ = boton("save", op_.textoGuardar, "guardar",
                              [this] { lanzar(pulsarGuardar(), QStringLiteral("DescripcionArticuloEditor")); });
    }
    fila->addStretch(1);
    auto* desplazable = new QScrollArea;
    desplazable->setWidget(barra);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The 34 px buttons plus the row's 4 px margins above and below take 42 px, which fits in this
    // height.
    desplazable->setFixedHeight(46);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return desplazable;
}

// Derives the look of the button from hayCambiosLocales_ and guardando_, so it has to be called
// after either of them changes. It does nothing when the button was not created.
void DescripcionArticuloEditor::actualizarBotonGuardar() {
    if (!botonGuardar_) return;
    const auto& t = AppTheme::actual();
    botonGuardar_->setColorIcono(hayCambiosLocales_ ? t.colores.primary : t.colores.onSurfaceVariant);
    botonGuardar_->setToolTip(guardando_ ? QStringLiteral(u"Guardando…") : op_.textoGuardar);
    botonGuardar_->setEnabled(!guardando_);
}

// Acts on the first change after a save; later keystrokes find the flag already set and do not
// refresh the button. When the owner gave no alGuardar, nothing is tracked.
void DescripcionArticuloEditor::marcarCambiosLocales() {
    if (op_.alGuardar && !hayCambiosLocales_) {
        hayCambiosLocales_ = true;
        actualizarBotonGuardar();
    }
}

// Carries an edit of the visual page to the rest: reads the delta back from the Qt document,
// regenerates the HTML, shows it in the other page and reports it to the owner.
void DescripcionArticuloEditor::alCambiarDocumentoVisual() {
    if (aplicandoCambio_) return;
    documento_ = documento_delta::leer(*visual_->document());
    const QString h = html();
    // Writing into the HTML page emits textChanged; without this mark alCambiarHtml would run as
    // well and the owner would be told twice about one edit.
    aplicandoCambio_ = true;
    htmlTexto_->setPlainText(h);
    aplicandoCambio_ = false;
    if (op_.alCambiar) op_.alCambiar(h);
    marcarCambiosLocales();
}

// Reports the HTML as typed and leaves documento_ and the visual page alone. Half-written tags are
// thus not parsed on each keystroke; the conversion waits for alCambiarPestana.
void DescripcionArticuloEditor::alCambiarHtml() {
    if (aplicandoCambio_) return;
    if (op_.alCambiar) op_.alCambiar(htmlTexto_->toPlainText().trimmed());
    marcarCambiosLocales();
}

void DescripcionArticuloEditor::alCambiarPestana(int indice) {
    paginas_->setCurrentIndex(indice);
    // Going to the HTML page needs no conversion, because alCambiarDocumentoVisual has kept its
    // text current. Returning to the visual page does, since it may have been edited by hand.
    if (indice != 0) return;
    const QString h = htmlTexto_->toPlainText().trimmed();
    aplicandoCambio_ = true;
    documento_ = DescripcionHtmlService::htmlADelta(h);
    documento_delta::cargar(documento_, *visual_->document());
    aplicandoCambio_ = false;
    // The owner receives the HTML as it was written, not the version regenerated from the delta,
    // and receives it even if the text was not touched.
    if (op_.alCambiar) op_.alCambiar(h);
}

// A new blank value empties both pages; one with content is just remembered and does not replace
// what is on screen. Going from <p>a</p> to an empty string clears the editor, going to <p>b</p>
// does not alter it.
void DescripcionArticuloEditor::ponerHtmlInicial(const QString& h) {
    // Compares with the last value given by the owner, not with what the editor holds now, so
    // repeating the same value has no effect even if the user has typed in between.
    if (h == op_.htmlInicial) return;
    op_.htmlInicial = h;
    if (!h.trimmed().isEmpty()) return;
    aplicandoCambio_ = true;
    htmlTexto_->clear();
    documento_ = DescripcionHtmlService::documentoVacio();
    documento_delta::cargar(documento_, *visual_->document());
    aplicandoCambio_ = false;
    if (op_.alCambiar) op_.alCambiar(QString());
}

// Common end of the formatting commands: loads the new delta, restores the selection and
// synchronizes the rest. `documento` must not be documento_ itself, because a contentsChanged
// emitted during the load would reassign documento_ while it is being read.
void DescripcionArticuloEditor::recargarVisual(const Json& documento, int inicio, int fin) {
    documento_delta::cargar(documento, *visual_->document());
    QTextCursor c(visual_->document());
    // characterCount includes the final paragraph separator, which the cursor cannot pass. With
    // the text "hola" it is 5 and the last valid position is 4.
    const int max = visual_->document()->characterCount() - 1;
    // The first call places the anchor and the second stretches the selection from there, so the
    // same text stays selected and several formats can be applied in a row.
    c.setPosition(qBound(0, inicio, max));
    c.setPosition(qBound(0, fin, max), QTextCursor::KeepAnchor);
    visual_->setTextCursor(c);
    // Called explicitly so that documento_, the HTML page and the owner end up in step with the
    // finished load, and the change counts as pending.
    alCambiarDocumentoVisual();
}

// Turns an on/off text attribute around over the selection: null removes it if rangoTiene finds it
// there, true sets it otherwise. With just a caret it does nothing.
void DescripcionArticuloEditor::alternarInline(const std::string& clave) {
    const QTextCursor c = visual_->textCursor();
    const int ini = c.selectionStart(), largo = c.selectionEnd() - c.selectionStart();
    if (largo == 0) return;
    const bool quitar = documento_delta::rangoTiene(documento_, ini, largo, clave);
    // The positions travel as plain numbers because loading the document again alters the cursors
    // attached to it.
    recargarVisual(documento_delta::formatearTexto(documento_, ini, largo, clave, quitar ? Json(nullptr) : Json(true)),
                   c.selectionStart(), c.selectionEnd());
}

// Takes the range as arguments rather than reading the selection, since its callers are popups
// that noted it when they opened. A null value removes the attribute.
void DescripcionArticuloEditor::ponerInline(int inicio, int largo, const std::string& clave, const Json& valor) {
    if (largo <= 0) return;
    recargarVisual(documento_delta::formatearTexto(documento_, inicio, largo, clave, valor), inicio, inicio + largo);
}

// The range is noted before the menu opens and copied into each action, so the color goes to the
// text that was selected when the button was pressed.
void DescripcionArticuloEditor::elegirColor(QWidget* boton) {
    const QTextCursor c = visual_->textCursor();
    const int ini = c.selectionStart(), largo = c.selectionEnd() - c.selectionStart();
    if (largo == 0) return;
    // Un menú con la paleta: no bloquea y se cierra solo al elegir o al pulsar fuera.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuColorTexto"));
    // popup() returns at once and the menu outlives this method, so it has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* sinColor = menu->addAction(QStringLiteral("Sin color"));
    connect(sinColor, &QAction::triggered, this, [this, ini, largo] { ponerInline(ini, largo, "color", nullptr); });
    menu->addSeparator();
    static const std::array<std::pair<const char*, const char16_t*>, 8> paleta{{
        {"#000000", u"Negro"},
        {"#616161", u"Gris"},
        {"#d32f2f", u"Rojo"},
        {"#f57c00", u"Naranja"},
        {"#fbc02d", u"Amarillo"},
        {"#388e3c", u"Verde"},
        {"#1976d2", u"Azul"},
        {"#7b1fa2", u"Morado"},
    }};
    for (const auto& [hex, nombre] : paleta) {
        QPixmap muestra(16, 16);
        muestra.fill(QColor(QLatin1String(hex)));
        auto* a = menu->addAction(QIcon(muestra), QString::fromUtf16(nombre));
        a->setData(QString::fromLatin1(hex));
        // Each action keeps its own copy of the color, independent of the loop variables.
        connect(a, &QAction::triggered, this,
                [this, ini, largo, h = std::string(hex)] { ponerInline(ini, largo, "color", Json(h)); });
    }
    menu->popup(boton->mapToGlobal(QPoint(0, boton->height())));
}

void DescripcionArticuloEditor::editarEnlace(QWidget* boton) {
    const QTextCursor c = visual_->textCursor();
    const int ini = c.selectionStart(), largo = c.selectionEnd() - c.selectionStart();
    if (largo == 0) {
        AppSnackbar::desdeContexto(this, QStringLiteral("Selecciona el texto del enlace."), QStringLiteral("Enlace"));
        return;
    }
    // The field is prefilled with the link at the start of the selection; if the selection covers
    // several links, the others are not shown but applying replaces them all.
    const Json actual = documento_delta::atributosTexto(documento_, ini);
    auto* panel = new QFrame(this, Qt::Popup);
    panel->setObjectName(QStringLiteral("panelEnlace"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(8, 8, 8, 8);
    auto* campo = new QLineEdit(panel);
    campo->setObjectName(QStringLiteral("direccionEnlace"));
    campo->setPlaceholderText(QStringLiteral(u"https://…"));
    campo->setMinimumWidth(260);
    // get<std::string>() throws if the value is of another type, hence the check before reading
    // it.
    if (actual.contains("link") && actual["link"].is_string())
        campo->setText(QString::fromStdString(actual["link"].get<std::string>()));
    auto* quitar = new QPushButton(QStringLiteral("Quitar"), panel);
    quitar->setObjectName(QStringLiteral("quitarEnlace"));
    quitar->setProperty("tipo", QStringLiteral("texto"));
    auto* aplicar = new QPushButton(QStringLiteral("Aplicar"), panel);
    aplicar->setObjectName(QStringLiteral("aplicarEnlace"));
    aplicar->setDefault(true);
    fila->addWidget(campo, 1);
    fila->addWidget(quitar);
    fila->addWidget(aplicar);
    QPointer<DescripcionArticuloEditor> yo(this);
    // The panel is the context of these connections, so they disappear when it closes and deletes
    // itself.
    connect(quitar, &QPushButton::clicked, panel, [yo, panel, ini, largo] {
        if (yo) yo->ponerInline(ini, largo, "link", nullptr);
        panel->close();
    });
    // Shared by the button and the Enter key. fromUserInput completes a host typed without a
    // scheme with http, so that passes; mailto: or file: is rejected and the panel stays open with
    // the field marked.
    const auto alAplicar = [yo, panel, campo, ini, largo] {
        // Solo direcciones web: lo que la vista abra después sale de aquí.
        const QUrl url = QUrl::fromUserInput(campo->text().trimmed());
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https")) {
            campo->setProperty("error", true);
            campo->setToolTip(QStringLiteral("Escribe una dirección http o https."));
            // Qt evaluates style sheet rules that depend on a property when a widget is polished,
            // so without this pair the error mark would not show.
            campo->style()->unpolish(campo);
            campo->style()->polish(campo);
            return;
        }
        // Stored fully encoded: spaces and accented letters in the path become percent escapes.
        if (yo) yo->ponerInline(ini, largo, "link", Json(url.toString(QUrl::FullyEncoded).toStdString()));
        panel->close();
    };
    connect(aplicar, &QPushButton::clicked, panel, alAplicar);
    connect(campo, &QLineEdit::returnPressed, panel, alAplicar);
    panel->move(boton->mapToGlobal(QPoint(0, boton->height())));
    panel->show();
    campo->setFocus(Qt::PopupFocusReason);
}

// Applies an attribute to whole lines, so a caret without a selection is enough. When toggling,
// the first line decides for all of them: if it is already a bullet, the selected lines lose the
// list; if it is not, they all become bullets.
void DescripcionArticuloEditor::ponerLinea(const std::string& clave, const Json& valor, bool alternar) {
    const QTextCursor c = visual_->textCursor();
    const int ini = c.selectionStart(), largo = c.selectionEnd() - c.selectionStart();
    Json v = valor;
    if (alternar) {
        const Json actual = documento_delta::atributosLinea(documento_, ini);
        if (actual.contains(clave) && actual[clave] == valor) v = nullptr;
    }
    recargarVisual(documento_delta::formatearLineas(documento_, ini, largo, clave, v), c.selectionStart(),
                   c.selectionEnd());
}

// Starts from the level of the first selected line and gives the result to all of them, so lines
// with different levels end up equal. The range is 0 to 8: raising 8 stays at 8, and lowering 1
// gives 0, which is stored as no attribute.
void DescripcionArticuloEditor::cambiarSangria(int delta) {
    const QTextCursor c = visual_->textCursor();
    const Json actual = documento_delta::atributosLinea(documento_, c.selectionStart());
    const int nivel = qBound(0, (actual.contains("indent") ? actual["indent"].get<int>() : 0) + delta, 8);
    recargarVisual(documento_delta::formatearLineas(documento_, c.selectionStart(), c.selectionEnd() - c.selectionStart(),
                                                    "indent", nivel == 0 ? Json(nullptr) : Json(nivel)),
                   c.selectionStart(), c.selectionEnd());
}

void DescripcionArticuloEditor::quitarFormato() {
    const QTextCursor c = visual_->textCursor();
    recargarVisual(documento_delta::quitarFormato(documento_, c.selectionStart(), c.selectionEnd() - c.selectionStart()),
                   c.selectionStart(), c.selectionEnd());
}

// Inserts an image at the start of the selection without removing the selected text. In "Hola\n"
// with position 2 the delta becomes "Ho", the image and "la\n", and the caret ends at 3.
void DescripcionArticuloEditor::insertarEmbed(const QString& url) {
    const int pos = visual_->textCursor().selectionStart();
    Json ops = documento_;
    // Partir el documento en la posición e insertar la imagen ahí.
    Json r = Json::array();
    int contado = 0;
    bool puesta = false;
    for (const Json& op : ops) {
        if (!puesta && op["insert"].is_string()) {
            const QString t = QString::fromStdString(op["insert"].get<std::string>());
            // With >= a position at the very end of a text operation belongs to that operation:
            // the image goes right after it and no empty second half is added.
            if (contado + t.size() >= pos) {
                const qsizetype corte = pos - contado;
                // Both halves are copies of the whole operation, so each keeps the attributes of
                // the original text.
                Json a = op;
                a["insert"] = t.left(corte).toStdString();
                if (corte > 0) r.push_back(a);
                r.push_back(Json{{"insert", Json{{"image", url.toStdString()}}}});
                Json b = op;
                b["insert"] = t.mid(corte).toStdString();
                if (corte < t.size()) r.push_back(b);
                puesta = true;
                contado += t.size();
                continue;
            }
            contado += t.size();
        } else if (!puesta) {
            // An operation that is not text, such as an image, takes up a single position in the
            // Qt document.
            ++contado;
        }
        r.push_back(op);
    }
    // If no text operation reached the position, the image goes before the last operation, which
    // keeps the delta's ending in place. This needs at least one operation in the list.
    if (!puesta) r.insert(r.end() - 1, Json{{"insert", Json{{"image", url.toStdString()}}}});
    // The image occupies one position, so the caret lands just after it.
    recargarVisual(r, pos + 1, pos + 1);
}

// Uploads the bytes through the owner's callback and returns the URL. An empty string means there
// is nothing to insert, whether the input was empty, too large or could not be uploaded; apart
// from empty input, the user has already been told.
QCoro::Task<QString> DescripcionArticuloEditor::subirImagenDesdeOrigen(QByteArray bytes, QString nombre) {
    if (bytes.isEmpty()) co_return QString();
    if (bytes.size() > limiteImagen) {
        AppSnackbar::desdeContexto(this, QStringLiteral("La imagen supera 5 MB. Elige otra mas pequena."),
                                   QStringLiteral("Imagen"));
        co_return QString();
    }
    // Sin quién suba la imagen no tiene a dónde ir: el mismo aviso que una subida fallida.
    const ComoAvisarFallo avisoSubida{.titulo = QStringLiteral("Imagen"),
                                      .siNo = QStringLiteral("No se pudo subir la imagen. Intenta de nuevo."),
                                      .texto = TextoDeFallo::fijo,
                                      .contexto = this};
    if (!op_.subirImagen) {
        avisarFallo(nullptr, avisoSubida);
        co_return QString();
    }
    subiendoImagen_ = true;
    barraSubida_->show();
    // intentar hands back a failure as a result to examine, so the lines that clear the flag and
    // hide the bar run after a failed upload too.
    auto url = co_await intentar(op_.subirImagen(bytes, nombre));
    subiendoImagen_ = false;
    barraSubida_->hide();
    if (!url) {
        avisarFallo(url, avisoSubida);
        co_return QString();
    }
    co_return *url;
}

// Accepts three kinds of origin. A web address is used as it stands, without uploading; a data:
// image is decoded and uploaded; anything else is taken as the path of a local file, which is
// read, checked and uploaded.
QCoro::Task<> DescripcionArticuloEditor::insertarImagenDesdeOrigen(QString origen) {
    QString url;
    if (origen.startsWith(QLatin1String("http://")) || origen.startsWith(QLatin1String("https://"))) {
        url = origen;
    } else if (origen.startsWith(QLatin1String("data:image"))) {
        static const QRegularExpression re(QStringLiteral("data:image/([a-zA-Z0-9+.-]+);base64,(.+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(origen);
        if (!m.hasMatch()) co_return;
        const QByteArray bytes = QByteArray::fromBase64(m.captured(2).toLatin1());
        // The subtype serves as the extension: image/jpeg gives a name like pegado_, the current
        // milliseconds and .jpeg.
        const QString ext = m.captured(1).isEmpty() ? QStringLiteral("png") : m.captured(1);
        auto tarea = subirImagenDesdeOrigen(
            bytes, QStringLiteral("pegado_") + QString::number(ahora().toMSecsSinceEpoch()) + u'.' + ext);
        url = co_await std::move(tarea);
    } else {
        // Un archivo del equipo: solo sube si de verdad es una imagen (el aviso dice por qué no).
        auto lectura = leerImagenElegida(origen, QStringLiteral("Imagen"));
        const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
        if (!imagen) co_return;
        const QString nombre = imagen->nombre.trimmed();
        auto tarea = subirImagenDesdeOrigen(imagen->bytes, nombre.isEmpty() ? QStringLiteral("descripcion.jpg") : nombre);
        url = co_await std::move(tarea);
    }
    // An empty URL means the upload did not happen, and the document is left as it was.
    if (url.trimmed().isEmpty()) co_return;
    insertarEmbed(url.trimmed());
}

QCoro::Task<> DescripcionArticuloEditor::elegirYSubirImagen(bool camara) {
    const auto elegido = co_await seleccionarImagen(camara ? OrigenImagen::camara : OrigenImagen::galeria);
    if (!elegido) co_return;
    auto tarea = insertarImagenDesdeOrigen(elegido->ruta);
    co_await std::move(tarea);
}

// Prefers the HTML on the clipboard, falls back to its plain text and shows a notice if there is
// neither.
QCoro::Task<> DescripcionArticuloEditor::pegarConFormato() {
    QPointer<DescripcionArticuloEditor> yo(this);
    // The clipboard owns this object and may replace it at any time, so its contents are copied
    // into strings before the first wait.
    const QMimeData* datos = QGuiApplication::clipboard()->mimeData();
    const QString html = datos && datos->hasHtml() ? datos->html().trimmed() : QString();
    const QString texto = datos && datos->hasText() ? datos->text().trimmed() : QString();
    // Noted before the images are processed, so the content goes where the caret was when the
    // paste was requested, even if it moves during the upload.
    const int pos = visual_->textCursor().selectionStart();
    if (!html.isEmpty()) {
        // Con nombre: g++ 12 destruye dos veces un temporal que nace dentro de una expresión
        // con co_await.
        auto subir = [yo](QByteArray b, QString n) -> QCoro::Task<QString> {
            // If the editor is gone by the time an image's turn comes, it gets an empty URL
            // instead of being uploaded.
            if (!yo) co_return QString();
            auto tarea = yo->subirImagenDesdeOrigen(b, n);
            co_return co_await std::move(tarea);
        };
        auto tarea = DescripcionHtmlService::procesarImagenesEmbebidas(html, std::move(subir));
        const QString procesado = co_await std::move(tarea);
        Json pegado = DescripcionHtmlService::htmlADelta(procesado);
        Json r = Json::array();
        int contado = 0;
        bool puesto = false;
        for (const Json& op : documento_) {
            const int largo = op["insert"].is_string()
                                  ? static_cast<int>(QString::fromStdString(op["insert"].get<std::string>()).size())
                                  : 1;
            // Here the comparison is strict, so a position on the boundary belongs to the next
            // operation. With "Hola" and "\n" as separate operations and position 4, the first is
            // copied whole and the pasted content goes before the "\n".
            if (!puesto && contado + largo > pos) {
                const int corte = pos - contado;
                if (op["insert"].is_string() && corte > 0) {
                    Json a = op;
                    a["insert"] = QString::fromStdString(op["insert"].get<std::string>()).left(corte).toStdString();
                    r.push_back(a);
                }
                for (const Json& p : pegado)
                    r.push_back(p);
                Json b = op;
                if (op["insert"].is_string())
                    b["insert"] = QString::fromStdString(op["insert"].get<std::string>()).mid(corte).toStdString();
                r.push_back(b);
                puesto = true;
            } else {
                r.push_back(op);
            }
            contado += largo;
        }
        // The caret stays at the start of what was pasted.
        recargarVisual(r, pos, pos);
        co_return;
    }
    if (!texto.isEmpty()) {
        QTextCursor c = visual_->textCursor();
        // Setting the position on this copy of the cursor drops its selection, so the text is
        // inserted before the selected text rather than replacing it. The edit then reaches the
        // delta through contentsChanged.
        c.setPosition(pos);
        c.insertText(texto + u'\n');
        co_return;
    }
    AppSnackbar::desdeContexto(this, QStringLiteral("No hay contenido con formato en el portapapeles."),
                               QStringLiteral("Pegar"));
}

// Runs the owner's save, one at a time: guardando_ rejects a second press while the first is
// waiting.
QCoro::Task<> DescripcionArticuloEditor::pulsarGuardar() {
    if (!op_.alGuardar || guardando_) co_return;
    guardando_ = true;
    actualizarBotonGuardar();
    const auto guardado = co_await intentar(op_.alGuardar());
    // Pending changes are cleared on success alone; after a failure the button keeps its
    // highlighted color and the user can try again.
    if (guardado) {
        hayCambiosLocales_ = false;
        visual_->setFocus();
    }
    guardando_ = false;
    actualizarBotonGuardar();
    ignorarFallo(guardado, "la falla la avisa el dueño que guarda; el editor solo deja los cambios pendientes");
}

// Tells the owner when the visual editor loses focus, without consuming the event. The focus
// reason is not examined, so switching to another window counts as well.
bool DescripcionArticuloEditor::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == visual_ && evento->type() == QEvent::FocusOut && op_.alPerderFoco) op_.alPerderFoco();
    return QWidget::eventFilter(objeto, evento);
}

// A missing description and a blank one both give an empty string. The HTML result is trimmed
// again because the conversion can leave space at the ends.
QString textoPlanoDescripcion(const std::optional<QString>& texto) {
    const QString t = texto.value_or(QString()).trimmed();
    if (DescripcionHtmlService::esContenidoHtml(t)) return DescripcionHtmlService::htmlATextoPlano(t).trimmed();
    return t;
}

// Chooses one of three forms: nothing for a blank text, a browser widget for HTML and a label for
// plain text.
DescripcionArticuloVista::DescripcionArticuloVista(const std::optional<QString>& texto, std::function<void()> alTocar,
                                                   QWidget* parent)
    : QWidget(parent), alTocar_(std::move(alTocar)) {
    setObjectName(QStringLiteral("descripcionArticuloVista"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const QString t = texto.value_or(QString()).trimmed();
    if (t.isEmpty()) {
        // A description without text takes up no room in the layout that holds it.
        setFixedSize(0, 0);
        return;
    }
    if (DescripcionHtmlService::esContenidoHtml(t)) {
        auto* vista = new QTextBrowser(this);
        vista->setObjectName(QStringLiteral("vistaHtml"));
        vista->setDocument(new DocumentoDescripcion(vista));
        // Keeps the browser from navigating to the link by itself; the click arrives through
        // anchorClicked, where links other than http or https are ignored.
        vista->setOpenLinks(false);
        vista->setFrameShape(QFrame::NoFrame);
        // El lector de Qt tarda decenas de segundos con miles de bloques anidados.
        vista->setHtml(htmlConProfundidadAcotada(t));
        vista->setTextInteractionFlags(Qt::TextBrowserInteraction);
        vista->viewport()->installEventFilter(this);
        connect(vista, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
            const QString esquema = url.scheme().toLower();
            if (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
                PlataformaArchivos::actual().abrirUrl(url);
        });
        // La vista crece con su contenido: sin barra propia y con el alto del documento más
        // lo que el marco y el relleno de la hoja de estilo le quitan al área visible.
        vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Width goes first because the height depends on how the lines wrap. With a document 200
        // px tall and a frame that takes 10, the view is set to 212.
        const auto ajustar = [vista] {
            vista->document()->setTextWidth(vista->viewport()->width());
            const int marco = qMax(0, vista->height() - vista->viewport()->height());
            const int alto = qRound(vista->document()->size().height()) + marco + 2;
            // Changing the height can trigger another layout and call this again; skipping an
            // equal height ends that cycle.
            if (vista->height() != alto) vista->setFixedHeight(alto);
        };
        connect(vista->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, vista, ajustar);
        // The content was loaded before the signal was connected, so the first adjustment has to
        // be made by hand.
        ajustar();
        col->addWidget(vista);
    } else {
        auto* l = new QLabel(t, this);
        l->setObjectName(QStringLiteral("vistaTexto"));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
        col->addWidget(l);
    }
}

// Responds to the release of any mouse button that reaches this widget. The callback must not
// destroy the view on the spot, because the base class still handles the event afterwards.
void DescripcionArticuloVista::mouseReleaseEvent(QMouseEvent* evento) {
    if (alTocar_) alTocar_();
    QWidget::mouseReleaseEvent(evento);
}

} // namespace nuvra
