/*
 * Implements two form widgets: one holds an optional attached receipt, the other a payment method
 * together with the source of the money. In the first, removing, photographing and choosing a file
 * all end in ponerComprobante, which stores the value, redraws the row and then emits cambio. The
 * photo and file paths are coroutines that return early, without touching the stored receipt, when
 * nothing usable comes back. In the second, choosing a method also sets its default source until
 * the user picks a source by hand. Both keep their state in members and repaint the controls from
 * it.
 */
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"

#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "models/cuenta_cxp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// These limits go with the camera request; an image chosen as a file is read without them.
constexpr int kCalidadFotoComprobante = 85;
constexpr double kAnchoFotoComprobante = 2000;

// Backslashes are turned into slashes first, so both path styles work: "C:\docs\recibo.pdf" gives
// "recibo.pdf". A path with no separator comes back whole.
QString nombreDeRuta(const QString& ruta) {
    return QString(ruta).replace(u'\\', u'/').section(u'/', -1);
}

// An empty file counts as a failure, just like one that can't be opened, so the caller never
// attaches a receipt with zero bytes.
std::optional<QByteArray> leerArchivoComprobante(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// Nombre visible del ancho disponible, cortado con puntos suspensivos.
class EtiquetaCortada : public QLabel {
public:
    using QLabel::QLabel;
    // The whole name is kept apart from the text on screen and also goes to the tooltip, where it
    // can still be read when the label is cut.
    void ponerCompleto(const QString& t) {
        completo_ = t;
        setToolTip(t);
        cortar();
    }
    QString completo() const { return completo_; }
    // The minimum width is fixed at 40 so that a long name can't force the row to be wider; the
    // height still follows the font.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    // The cut depends on the width, so it is worked out again after each resize.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        cortar();
    }

private:
    // It starts from completo_ and not from text(), which may already be shortened; otherwise a
    // label that grows again could not recover the lost letters.
    void cortar() { setText(fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(0, width()))); }
    QString completo_;
};

} // namespace

const QStringList& extensionesComprobante() {
    static const QStringList l = {"jpg", "jpeg", "png",  "webp", "avif", "gif",
                                  "bmp", "tif",  "tiff", "apng", "pdf"};
    return l;
}

// Blank names and types, even those made of spaces, get the defaults. Trimming is just for that
// test: a name with text in it is stored exactly as it came.
ComprobanteArchivo comprobanteDeFoto(QByteArray bytes, const QString& nombre, const QString& mimeType) {
    ComprobanteArchivo c;
    c.bytes = std::move(bytes);
    c.nombre = nombre.trimmed().isEmpty() ? QStringLiteral("comprobante.jpg") : nombre;
    c.mimeType = mimeType.trimmed().isEmpty() ? QStringLiteral("image/jpeg") : mimeType;
    return c;
}

ComprobanteArchivo comprobanteDeArchivo(QByteArray bytes, const QString& nombre) {
    ComprobanteArchivo c;
    c.bytes = std::move(bytes);
    c.nombre = nombre;
    // The check for a dot matters because section() returns the whole string when the separator is
    // absent, and "recibo" would then pass for an extension. With it, "recibo.final.PDF" gives
    // "pdf" and "recibo" gives an empty extension.
    const QString ext = nombre.contains(u'.') ? nombre.section(u'.', -1).toLower() : QString();
    c.mimeType = mimeImagenPorExtension(ext).value_or(QStringLiteral("image/jpeg"));
    return c;
}

SelectorComprobanteAhorro::SelectorComprobanteAhorro(std::optional<ComprobanteArchivo> inicial,
                                                     QWidget* parent)
    : QWidget(parent)
    , comprobante_(std::move(inicial)) {
    setObjectName(QStringLiteral("selectorComprobante"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    auto* icono =
        new BotonIcono(QStringLiteral("receipt_long"), {}, QStringLiteral("iconoComprobante"), this);
    // This button serves as a plain icon; disabled, it takes no clicks.
    icono->setEnabled(false);
    fila->addWidget(icono);
    nombre_ = new EtiquetaCortada(this);
    nombre_->setObjectName(QStringLiteral("nombreComprobante"));
    nombre_->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    // With the Ignored policy and the stretch of 1, the label takes whatever width the buttons
    // leave instead of asking for the width of its text.
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(nombre_, 1);
    quitar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Quitar comprobante"),
                             QStringLiteral("quitarComprobante"), this);
    fila->addWidget(quitar_);
    auto* foto = new BotonIcono(QStringLiteral("photo_camera"), QStringLiteral("Foto del comprobante"),
                                QStringLiteral("fotoComprobante"), this);
    fila->addWidget(foto);
    auto* archivo = new BotonIcono(QStringLiteral("attach_file"), QStringLiteral("Adjuntar archivo"),
                                   QStringLiteral("adjuntarComprobante"), this);
    fila->addWidget(archivo);
    connect(quitar_, &QToolButton::clicked, this, [this] { ponerComprobante(std::nullopt); });
    // A click handler can't await, so lanzar starts the coroutine; the same goes for the file
    // button.
    connect(foto, &QToolButton::clicked, this,
            [this] { lanzar(tomarFoto(), QStringLiteral("Comprobante")); });
    connect(archivo, &QToolButton::clicked, this,
            [this] { lanzar(elegirArchivo(), QStringLiteral("Comprobante")); });
    // Draws the initial receipt directly, without ponerComprobante, so building the widget doesn't
    // emit cambio.
    redibujar();
}

// The signal goes out last, so a listener that reads comprobante() already gets the new value. It
// is emitted even if the receipt is the same as before.
void SelectorComprobanteAhorro::ponerComprobante(std::optional<ComprobanteArchivo> comprobante) {
    comprobante_ = std::move(comprobante);
    redibujar();
    Q_EMIT cambio();
}

void SelectorComprobanteAhorro::redibujar() {
    // The header knows nombre_ as a QLabel because EtiquetaCortada is local to this file. The cast
    // holds as long as the constructor creates that exact type.
    static_cast<EtiquetaCortada*>(nombre_)->ponerCompleto(comprobante_ ? comprobante_->nombre
                                                                       : QStringLiteral("Sin comprobante"));
    quitar_->setVisible(comprobante_.has_value());
}

QCoro::Task<> SelectorComprobanteAhorro::tomarFoto() {
    const auto foto =
        co_await seleccionarImagen(OrigenImagen::camara, kAnchoFotoComprobante, kCalidadFotoComprobante);
    if (!foto) co_return;
    auto lectura = leerImagenElegida(foto->ruta, QStringLiteral("Comprobante"));
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    // A photo that was taken but could not be read also leaves the current receipt in place.
    if (!imagen) co_return;
    ponerComprobante(comprobanteDeFoto(imagen->bytes, imagen->nombre, imagen->mime));
}

QCoro::Task<> SelectorComprobanteAhorro::elegirArchivo() {
    auto tarea = PlataformaArchivos::actual().elegirArchivos(extensionesComprobante(), false);
    const QStringList rutas = co_await std::move(tarea);
    // A blank first path is treated like a cancelled choice. Further paths, if any came, are
    // ignored.
    if (rutas.isEmpty() || rutas.first().trimmed().isEmpty()) co_return;
    const QString nombre = nombreDeRuta(rutas.first());
    // Un PDF va tal cual; lo demás es una foto y se comprueba como tal.
    if (!nombre.toLower().endsWith(QStringLiteral(".pdf"))) {
        auto lectura = leerImagenElegida(rutas.first(), QStringLiteral("Comprobante"));
        const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
        if (!imagen) co_return;
        // For images the name and type come from the reading step, not from the path; the path's
        // own name is used for PDFs.
        ponerComprobante(comprobanteDeFoto(imagen->bytes, imagen->nombre, imagen->mime));
        co_return;
    }
    const auto bytes = leerArchivoComprobante(rutas.first());
    if (!bytes) co_return;
    ponerComprobante(comprobanteDeArchivo(*bytes, nombre));
}

// --- Método y fuente ---

MetodoFuenteAhorro::MetodoFuenteAhorro(const QString& encabezado, const QString& pistaCaja, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* etiquetaMetodo = new QLabel(QStringLiteral(u"Método"), this);
    etiquetaMetodo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    col->addWidget(etiquetaMetodo);
    metodoCombo_ = new QComboBox(this);
    metodoCombo_->setObjectName(QStringLiteral("metodo"));
    // The code travels as item data and the text is what the user sees. EFECTIVO must stay first:
    // the combo selects its first item by itself, and that has to match the initial value of
    // metodo_.
    const std::pair<const char*, const char*> metodos[] = {{"EFECTIVO", "Efectivo"},
                                                           {"TRANSFERENCIA", "Transferencia"},
                                                           {"TARJETA", "Tarjeta"},
                                                           {"OTRO", "Otro"}};
    for (const auto& [codigo, texto] : metodos)
        metodoCombo_->addItem(QString::fromUtf8(texto), QString::fromUtf8(codigo));
    col->addWidget(metodoCombo_);
    // activated fires on a user's choice and not on setCurrentIndex, so elegirMetodo can move the
    // combo without being called again.
    connect(metodoCombo_, &QComboBox::activated, this,
            [this](int i) { elegirMetodo(metodoCombo_->itemData(i).toString()); });

    auto* titulo = new QLabel(encabezado, this);
    titulo->setObjectName(QStringLiteral("encabezadoFuente"));
    titulo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    col->addWidget(titulo);
    auto* filaFuentes = new QHBoxLayout;
    filaFuentes->setSpacing(0);
    fuentes_ = new QButtonGroup(this);
    fuentes_->setExclusive(true);
    const std::pair<const char*, const char*> opciones[] = {
        {"CAJA", "Caja"}, {"BANCO", "Banco"}, {"PERSONAL", "Bolsa personal"}};
    int i = 0;
    for (const auto& [codigo, texto] : opciones) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("fuente") + QString::fromUtf8(codigo));
        b->setProperty("tipo", QStringLiteral("segmento"));
        // The code stored here links the button to its source: the click handler reads it to
        // choose, and pintarFuente reads it to know which button to check.
        b->setProperty("codigo", QString::fromUtf8(codigo));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fuentes_->addButton(b, i++);
        filaFuentes->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, b] { elegirFuente(b->property("codigo").toString()); });
    }
    col->addLayout(filaFuentes);
    pistaCaja_ = new QLabel(pistaCaja, this);
    pistaCaja_->setObjectName(QStringLiteral("pistaCaja"));
    pistaCaja_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    pistaCaja_->setWordWrap(true);
    col->addWidget(pistaCaja_);
    pintarFuente();
}

// An empty code falls back to EFECTIVO. A code that isn't in the list is still stored, but the
// combo stays where it was. When the source was chosen by hand, neither the source nor
// fuenteCambio is touched.
void MetodoFuenteAhorro::elegirMetodo(const QString& codigo) {
    metodo_ = codigo.isEmpty() ? QStringLiteral("EFECTIVO") : codigo;
    const int i = metodoCombo_->findData(metodo_);
    if (i >= 0 && metodoCombo_->currentIndex() != i) metodoCombo_->setCurrentIndex(i);
    if (!fuenteManual_) {
        fuente_ = fuentePorDefecto(metodo_);
        pintarFuente();
        Q_EMIT fuenteCambio();
    }
}

// From here on the source no longer follows the method, since nothing in this class resets
// fuenteManual_. For example, after choosing BANCO, switching the method to EFECTIVO leaves BANCO
// selected.
void MetodoFuenteAhorro::elegirFuente(const QString& codigo) {
    fuente_ = codigo;
    fuenteManual_ = true;
    pintarFuente();
    Q_EMIT fuenteCambio();
}

// In an exclusive group the checked button can't be unchecked directly; it is released when the
// matching one is checked. A code with no button therefore leaves the previous button marked.
void MetodoFuenteAhorro::pintarFuente() {
    for (QAbstractButton* b : fuentes_->buttons())
        b->setChecked(b->property("codigo").toString() == fuente_);
    pistaCaja_->setVisible(fuente_ == QStringLiteral("CAJA"));
}

} // namespace nuvra
