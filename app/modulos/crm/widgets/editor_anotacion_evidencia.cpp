/*
 * Lets the user draw on a photo, crop it and hand back the result as JPEG bytes. The editor holds
 * the photo, the finished strokes, the stroke being dragged and the two corners of the crop, all
 * in photo pixels; the canvas only turns mouse positions into those pixels and paints what the
 * editor holds. A stroke goes through empezarArrastre, seguirArrastre and terminarArrastre, and
 * actualizar_ then derives the state of the controls from the fields. Screen, crop and export
 * share one painting routine, so they show the same strokes. Decoding, cropping and exporting are
 * handed to enSegundoPlano and awaited, with flags that stop a second crop or export from starting
 * meanwhile.
 */
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// These keys are where saved choices are found again, so changing their text makes the editor
// forget the user's stored style.
const QString kClaveColorAnotacion = QStringLiteral("crm_anotacion_evidencia_color");
const QString kClaveGrosorAnotacion = QStringLiteral("crm_anotacion_evidencia_grosor");
const QString kClaveHerramientaAnotacion = QStringLiteral("crm_anotacion_evidencia_herramienta");
constexpr qreal kProporcionUsarAnotacion = 1.5;
constexpr int kCalidadJpegAnotacion = 85;
// Measured in photo pixels, not screen pixels, and checked after the area has been limited to the
// photo.
constexpr int kLadoMinimoRecorte = 8;

// The reverse of herramientaAnotacionDeNombre; both must use the same words, because what is
// written to preferences with one is read back with the other.
QString nombreDeHerramientaAnotacion(HerramientaAnotacion h) {
    switch (h) {
    case HerramientaAnotacion::flecha: return QStringLiteral("flecha");
    case HerramientaAnotacion::circulo: return QStringLiteral("circulo");
    case HerramientaAnotacion::recorte: return QStringLiteral("recorte");
    case HerramientaAnotacion::lapiz: break;
    }
    return QStringLiteral("lapiz");
}

// Returns an empty array when encoding fails, and callers test for that. A quality of -1 leaves
// the choice to Qt.
QByteArray codificarImagenAnotacion(const QImage& img, const char* formato, int calidad) {
    QByteArray salida;
    QBuffer b(&salida);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, formato, calidad)) return {};
    return salida;
}

// Draws a round swatch with, if punto is above 0, a dot of that diameter in the middle.
QIcon muestraColorAnotacion(QRgb color, bool marcada, const QColor& anillo, qreal punto) {
    QPixmap px(28, 28);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(color));
    p.setPen(marcada ? QPen(anillo, 2.5) : QPen(QColor(0, 0, 0, 60), 1));
    p.drawEllipse(QRectF(2, 2, 24, 24));
    if (punto > 0) {
        const QColor c = QColor::fromRgba(color);
        // The dot must stand out from its background, so it is dark on light colours and light on
        // the rest. Yellow 0xFFFFEB3B gives about 0.89 and gets a dark dot; blue 0xFF1E88E5 gives
        // about 0.47 and gets a light one.
        const qreal lum = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
        p.setPen(Qt::NoPen);
        p.setBrush(lum > 0.55 ? QColor(0, 0, 0, 138) : QColor(255, 255, 255, 179));
        p.drawEllipse(QPointF(14, 14), punto / 2, punto / 2);
    }
    return QIcon(px);
}

} // namespace

// The order here is the order of the swatches in the panel. Colours are compared with their alpha
// included, so a new entry needs its FF to be opaque. The list is static, which keeps the returned
// reference valid.
const QList<QRgb>& paletaAnotacion() {
    static const QList<QRgb> paleta{0xFFF15A24, 0xFFE53935, 0xFFFFEB3B, 0xFF1E88E5,
                                    0xFF43A047, 0xFFFFFFFF, 0xFF000000};
    return paleta;
}

// Filters in both directions: guardarEstilo_ uses it before writing and
// herramientaAnotacionDesdePrefs after reading. "recorte" and unknown names give nothing.
std::optional<QString> nombreHerramientaAnotacionParaPrefs(const QString& nombre) {
    if (nombre == u"lapiz" || nombre == u"flecha" || nombre == u"circulo") return nombre;
    return std::nullopt;
}

QString herramientaAnotacionDesdePrefs(const std::optional<QString>& guardada) {
    return guardada ? nombreHerramientaAnotacionParaPrefs(*guardada).value_or(QStringLiteral("lapiz"))
                    : QStringLiteral("lapiz");
}

// The finite check comes before the clamp because a NaN would pass through std::clamp unchanged. A
// missing value or NaN gives 4, while 40 gives 16 and 0.2 gives 1.
qreal grosorAnotacionDesdePrefs(std::optional<double> guardado) {
    if (!guardado || !std::isfinite(*guardado)) return 4;
    return std::clamp(*guardado, 1.0, 16.0);
}

// Only the low 32 bits count, so a stored -1 reads as 0xFFFFFFFF, opaque white. A colour outside
// the palette is accepted too; it is used for drawing, but no swatch appears marked.
QRgb colorAnotacionDesdePrefs(std::optional<qint64> guardado) {
    if (!guardado) return kColorAnotacionInicial;
    const QRgb c = static_cast<QRgb>(*guardado & 0xFFFFFFFF);
    for (QRgb p : paletaAnotacion())
        if (p == c) return p;
    return c;
}

// Any name it does not know, the empty one included, falls back to the pencil.
HerramientaAnotacion herramientaAnotacionDeNombre(const QString& nombre) {
    if (nombre == u"flecha") return HerramientaAnotacion::flecha;
    if (nombre == u"circulo") return HerramientaAnotacion::circulo;
    if (nombre == u"recorte") return HerramientaAnotacion::recorte;
    return HerramientaAnotacion::lapiz;
}

// Works in photo pixels and relies on the caller to have set the painter's scale: the canvas sets
// its zoom, componerAnotacion the output proportion. Stroke widths scale along with the photo for
// the same reason. Strokes are painted in list order, so later ones cover earlier ones.
void pintarAnotacion(QPainter& p, const QImage& foto, const QList<TrazoAnotacion>& trazos,
                     const std::optional<QRectF>& recorte) {
    const QRectF lienzo(QPointF(0, 0), QSizeF(foto.size()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(lienzo, foto);
    for (const auto& t : trazos) {
        QPen pluma(QColor::fromRgba(t.color), t.grosor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        const auto& pts = t.puntos;
        if (t.herramienta == HerramientaAnotacion::lapiz) {
            if (pts.size() == 1) {
                // A click without movement leaves a dot. The pen is centred on a circle of radius
                // grosor / 2 and is grosor wide, so it reaches from the centre out to grosor and
                // fills the dot without a brush: a width of 4 gives a dot 8 pixels across.
                p.drawEllipse(pts.first(), t.grosor / 2, t.grosor / 2);
            } else if (pts.size() >= 2) {
                QPainterPath camino(pts.first());
                for (qsizetype i = 1; i < pts.size(); ++i) camino.lineTo(pts[i]);
                p.drawPath(camino);
            }
        } else if (t.herramienta == HerramientaAnotacion::circulo && pts.size() >= 2) {
            // The two points are opposite corners in any order, and normalized() puts them right.
            // Dragging from (100, 80) to (40, 20) gives the ellipse inside x 40 to 100, y 20 to
            // 80.
            p.drawEllipse(QRectF(pts[0], pts[1]).normalized());
        } else if (t.herramienta == HerramientaAnotacion::flecha && pts.size() >= 2) {
            const QPointF cola = pts[0];
            const QPointF punta = pts[1];
            p.drawLine(cola, punta);
            const QPointF d = punta - cola;
            const qreal d2 = QPointF::dotProduct(d, d);
            // Tail and tip on the same spot have no direction, and dividing by their distance
            // would be a division by zero.
            if (d2 > 0.001) {
                // u points along the arrow and n across it. From (0, 0) to (100, 0), u is (1, 0)
                // and n is (0, 1), so the two strokes of the head run from the tip to (82, 8.1)
                // and (82, -8.1).
                const QPointF u = d / std::sqrt(d2);
                const QPointF n(-u.y(), u.x());
                // La cabeza mide lo mismo con cualquier grosor.
                p.drawLine(punta, punta - 18 * u + 8.1 * n);
                p.drawLine(punta, punta - 18 * u - 8.1 * n);
            }
        }
    }
    if (recorte) {
        QPainterPath sombra;
        // With the odd-even rule the crop area, covered by both rectangles, counts twice and stays
        // clear, while the rest of the photo is darkened. The winding rule would darken the crop
        // as well.
        sombra.setFillRule(Qt::OddEvenFill);
        sombra.addRect(lienzo);
        sombra.addRect(*recorte);
        p.fillPath(sombra, QColor::fromRgba(0x99000000));
        p.setBrush(Qt::NoBrush);
        // The white frame is wider than the orange one drawn over it, so 0.5 photo pixels of white
        // remain on each side and the edge can be seen on both dark and orange backgrounds.
        p.setPen(QPen(Qt::white, 2.5));
        p.drawRect(*recorte);
        p.setPen(QPen(QColor::fromRgba(0xFFF15A24), 1.5));
        p.drawRect(*recorte);
    }
}

// Flattens photo and strokes into one new image; a null photo gives a null image. Sizes are
// rounded: 1000 x 667 at 1.5 becomes 1500 x 1001.
QImage componerAnotacion(const QImage& foto, const QList<TrazoAnotacion>& trazos, qreal proporcion) {
    if (foto.isNull()) return {};
    const QSize tam(qRound(foto.width() * proporcion), qRound(foto.height() * proporcion));
    QImage salida(tam, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it has to be filled. White is also what shows through
    // the transparent parts of a photo, since the output format has no alpha.
    salida.fill(Qt::white);
    QPainter p(&salida);
    // Scaling the painter enlarges the strokes with the photo: a width of 4 comes out as 6 pixels
    // at 1.5.
    p.scale(proporcion, proporcion);
    pintarAnotacion(p, foto, trazos, std::nullopt);
    p.end();
    return salida;
}

// An empty result means that there was no photo or that encoding failed; usar() reports both in
// the same way.
QByteArray exportarAnotacionJpeg(const QImage& foto, const QList<TrazoAnotacion>& trazos) {
    const QImage img = componerAnotacion(foto, trazos, kProporcionUsarAnotacion);
    if (img.isNull()) return {};
    return codificarImagenAnotacion(img, "JPEG", kCalidadJpegAnotacion);
}

// La foto ajustada al área y acercada de 0.8 a 5 veces con la rueda; los gestos llegan al
// editor en píxeles de la foto.
class LienzoAnotacion : public QWidget {
public:
    // Keeps no copy of the photo or the strokes, only a pointer to the editor and its own zoom.
    // Whoever changes what is drawn must therefore ask for an update().
    explicit LienzoAnotacion(EditorAnotacionEvidencia* editor) : QWidget(editor), editor_(editor) {
        setObjectName(QStringLiteral("lienzoAnotacion"));
        setMouseTracking(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    qreal zoom() const { return zoom_; }
    void ponerZoom(qreal z) {
        zoom_ = std::clamp(z, 0.8, 5.0);
        update();
    }
    // Maps photo pixels to widget pixels, with the photo centred. For a 1600 x 900 photo in an 800
    // x 600 widget at zoom 1 the scale is min(0.5, 0.667) = 0.5, the photo is seen at 800 x 450
    // and the offset is (0, 75). Without a photo it is the identity.
    QTransform transformacion() const {
        const QImage& f = editor_->foto_;
        if (f.isNull() || f.width() <= 0 || f.height() <= 0) return {};
        const qreal ajuste = std::min(width() / qreal(f.width()), height() / qreal(f.height())) * zoom_;
        const QSizeF visto(f.width() * ajuste, f.height() * ajuste);
        QTransform t;
        // The translation has to be set before the scale: QTransform applies the later call to the
        // points first, so the offset stays in widget pixels.
        t.translate((width() - visto.width()) / 2, (height() - visto.height()) / 2);
        t.scale(ajuste, ajuste);
        return t;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (editor_->foto_.isNull()) return;
        QPainter p(this);
        p.setTransform(transformacion());
        // The stroke being dragged is added to a copy, so it can be seen before terminarArrastre
        // makes it part of trazos_.
        QList<TrazoAnotacion> todos = editor_->trazos_;
        if (editor_->enCurso_) todos << *editor_->enCurso_;
        const bool conRecorte = editor_->herramienta_ == HerramientaAnotacion::recorte;
        pintarAnotacion(p, editor_->foto_, todos, conRecorte ? editor_->areaRecorte() : std::nullopt);
    }
    // Goes back from widget to photo. In the example above, (400, 300) becomes (800, 450). Points
    // beyond the edges of the photo are not limited here; aplicarRecorte does that for the crop.
    QPointF enFoto(QPointF local) const { return transformacion().inverted().map(local); }
    void mousePressEvent(QMouseEvent* e) override { editor_->empezarArrastre(enFoto(e->position())); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) editor_->seguirArrastre(enFoto(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { editor_->terminarArrastre(); }
    // One step up and one down cancel out unless a limit is hit. From 1 it takes twelve steps up
    // to reach the maximum of 5.
    void wheelEvent(QWheelEvent* e) override { ponerZoom(zoom_ * (e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15)); }

private:
    EditorAnotacionEvidencia* editor_;
    qreal zoom_ = 1;
};

EditorAnotacionEvidencia::EditorAnotacionEvidencia(QByteArray bytes, std::function<void(QByteArray)> alUsar,
                                                   QWidget* parent)
    : QWidget(parent), alUsar_(std::move(alUsar)) {
    setObjectName(QStringLiteral("editorAnotacion"));
    const auto& colores = AppTheme::actual().colores;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    pista_ = new QLabel;
    pista_->setObjectName(QStringLiteral("pistaRecorte"));
    pista_->setAlignment(Qt::AlignCenter);
    pista_->setWordWrap(true);
    pista_->setContentsMargins(8, 6, 8, 6);
    col->addWidget(pista_);

    auto* zona = new QWidget;
    pila_ = new QStackedLayout(zona);
    auto* espera = new QWidget;
    auto* colEspera = new QVBoxLayout(espera);
    colEspera->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    pila_->addWidget(espera);
    lienzo_ = new LienzoAnotacion(this);
    pila_->addWidget(lienzo_);
    col->addWidget(zona, 1);

    panel_ = new QWidget;
    panel_->setObjectName(QStringLiteral("panelEstiloAnotacion"));
    auto* colPanel = new QVBoxLayout(panel_);
    colPanel->setContentsMargins(12, 8, 12, 4);
    auto* filaColores = new QHBoxLayout;
    for (QRgb c : paletaAnotacion()) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("colorAnotacion"));
        // Stored as 64 bits because an opaque ARGB value does not fit in a signed int; actualizar_
        // reads it back to know which swatch to mark.
        b->setProperty("argb", static_cast<qint64>(c));
        b->setAutoRaise(true);
        b->setIconSize(QSize(28, 28));
        connect(b, &QToolButton::clicked, this, [this, c] { aplicarColor(c); });
        muestras_ << b;
        filaColores->addWidget(b);
    }
    filaColores->addStretch(1);
    colPanel->addLayout(filaColores);
    auto* filaGrosor = new QHBoxLayout;
    auto* iconoGrosor = new QLabel;
    iconoGrosor->setPixmap(iconoMaterial(QStringLiteral("line_weight"), colores.onSurfaceVariant, 20).pixmap(20, 20));
    filaGrosor->addWidget(iconoGrosor);
    deslizador_ = new QSlider(Qt::Horizontal);
    deslizador_->setObjectName(QStringLiteral("grosorAnotacion"));
    // The range must be set before connecting valueChanged. It moves the slider from 0 to 1, and
    // that signal would run actualizar_ while most of the widgets it uses do not exist yet.
    deslizador_->setRange(1, 16);
    deslizador_->setSingleStep(1);
    // Dragging applies each value without touching the preferences; they are written once, when
    // the slider is released.
    connect(deslizador_, &QSlider::valueChanged, this, [this](int v) { aplicarGrosor(v, false); });
    connect(deslizador_, &QSlider::sliderReleased, this, [this] { aplicarGrosor(deslizador_->value()); });
    filaGrosor->addWidget(deslizador_, 1);
    etiquetaGrosor_ = new QLabel;
    etiquetaGrosor_->setMinimumWidth(24);
    filaGrosor->addWidget(etiquetaGrosor_);
    colPanel->addLayout(filaGrosor);
    col->addWidget(panel_);

    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("barraAnotacion"));
    auto* filaBarra = new QHBoxLayout(barra);
    filaBarra->setContentsMargins(8, 6, 8, 6);
    const auto herramienta = [&](HerramientaAnotacion h, const QString& ayuda, const char* icono, const char* nombre) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(iconoMaterial(QString::fromLatin1(icono), colores.onSurface, 22));
        b->setIconSize(QSize(22, 22));
        // The tool is captured by value because this connection outlives the constructor, unlike
        // the outer lambda, which captures by reference.
        connect(b, &QToolButton::clicked, this, [this, h] { elegirHerramienta(h); });
        botonesHerramienta_ << b;
        filaBarra->addWidget(b);
    };
    // The order of these four calls must follow the numeric values of HerramientaAnotacion,
    // because actualizar_ checks the button whose position equals the value of the current tool.
    herramienta(HerramientaAnotacion::lapiz, QStringLiteral(u"Lápiz"), "edit", "herramientaLapiz");
    herramienta(HerramientaAnotacion::flecha, QStringLiteral("Flecha"), "north_east", "herramientaFlecha");
    herramienta(HerramientaAnotacion::circulo, QStringLiteral(u"Círculo"), "radio_button_unchecked",
                "herramientaCirculo");
    herramienta(HerramientaAnotacion::recorte, QStringLiteral("Recortar"), "crop", "herramientaRecorte");
    botonEstilo_ = new QToolButton;
    botonEstilo_->setObjectName(QStringLiteral("estiloAnotacion"));
    botonEstilo_->setToolTip(QStringLiteral("Color y grosor"));
    botonEstilo_->setAutoRaise(true);
    botonEstilo_->setIconSize(QSize(28, 28));
    connect(botonEstilo_, &QToolButton::clicked, this, [this] {
        panelAbierto_ = !panelAbierto_;
        actualizar_();
    });
    filaBarra->addWidget(botonEstilo_);
    const auto accion = [&](const QString& ayuda, const char* icono, const char* nombre) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAutoRaise(true);
        b->setIcon(iconoMaterial(QString::fromLatin1(icono), colores.onSurface, 22));
        b->setIconSize(QSize(22, 22));
        filaBarra->addWidget(b);
        return b;
    };
    botonDeshacer_ = accion(QStringLiteral("Deshacer"), "undo", "deshacerAnotacion");
    connect(botonDeshacer_, &QToolButton::clicked, this, [this] { deshacer(); });
    botonBorrar_ = accion(QStringLiteral("Borrar anotaciones"), "delete_sweep", "borrarAnotaciones");
    connect(botonBorrar_, &QToolButton::clicked, this, [this] { borrarAnotaciones(); });
    botonAplicar_ = new QPushButton(QStringLiteral("Aplicar"));
    botonAplicar_->setObjectName(QStringLiteral("aplicarRecorte"));
    botonAplicar_->setProperty("tipo", QStringLiteral("texto"));
    connect(botonAplicar_, &QPushButton::clicked, this,
            [this] { lanzar(aplicarRecorte(), QStringLiteral("EditorAnotacion")); });
    filaBarra->addWidget(botonAplicar_);
    filaBarra->addStretch(1);
    giroUsar_ = new IndicadorCircular(18, 2);
    giroUsar_->hide();
    filaBarra->addWidget(giroUsar_);
    botonUsar_ = new QPushButton(QStringLiteral("Usar"));
    botonUsar_->setObjectName(QStringLiteral("usarAnotacion"));
    botonUsar_->setProperty("tipo", QStringLiteral("lleno"));
    connect(botonUsar_, &QPushButton::clicked, this, [this] { lanzar(usar(), QStringLiteral("EditorAnotacion")); });
    filaBarra->addWidget(botonUsar_);
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("barraAnotacionDesliza"));
    desliza->setWidget(barra);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    desliza->setFixedHeight(barra->sizeHint().height() + 10);
    col->addWidget(desliza);

    // The order matters: the style is read first so that the first actualizar_ shows it, and
    // actualizar_ needs every widget already built. Loading starts last, with the waiting page
    // still in front.
    cargarEstilo_();
    actualizar_();
    lanzar(cargar_(std::move(bytes)), QStringLiteral("EditorAnotacion"));
}

// Takes the bytes by value so that they live in the coroutine and not in the caller, which may
// return before decoding ends. If they are not a readable image foto_ stays null, which keeps Usar
// disabled and makes painting, cropping and exporting return early.
QCoro::Task<> EditorAnotacionEvidencia::cargar_(QByteArray bytes) {
    auto decodificar = [b = std::move(bytes)] { return QImage::fromData(b); };
    auto enFondo = enSegundoPlano(std::move(decodificar));
    QImage img = co_await std::move(enFondo);
    foto_ = std::move(img);
    if (!foto_.isNull()) pila_->setCurrentWidget(lienzo_);
    actualizar_();
}

void EditorAnotacionEvidencia::cargarEstilo_() {
    const auto leido = intentarAhora([&] {
        const auto& prefs = AlmacenPreferencias::actual();
        color_ = colorAnotacionDesdePrefs(prefs.entero(kClaveColorAnotacion));
        grosor_ = grosorAnotacionDesdePrefs(prefs.doble(kClaveGrosorAnotacion));
        // El recorte nunca se guarda: el editor siempre abre con una herramienta de dibujo.
        herramienta_ = herramientaAnotacionDeNombre(herramientaAnotacionDesdePrefs(prefs.texto(kClaveHerramientaAnotacion)));
    });
    ignorarFallo(leido, "sin preferencias legibles el editor abre con el color, el grosor y la herramienta de siempre");
    // Set even when reading failed, so that choices made from now on can still be saved.
    estiloCargado_ = true;
}

void EditorAnotacionEvidencia::guardarEstilo_() {
    // Until the stored style has been read, saving would overwrite it with the initial values.
    if (!estiloCargado_) return;
    const auto guardado = intentarAhora([&] {
        auto& prefs = AlmacenPreferencias::actual();
        prefs.ponerEntero(kClaveColorAnotacion, static_cast<qint64>(color_));
        prefs.ponerDoble(kClaveGrosorAnotacion, grosor_);
        // With the crop tool active there is no name to write, so the last drawing tool stored is
        // left as it was.
        if (const auto nombre = nombreHerramientaAnotacionParaPrefs(nombreDeHerramientaAnotacion(herramienta_)))
            prefs.ponerTexto(kClaveHerramientaAnotacion, *nombre);
    });
    ignorarFallo(guardado, "recordar el estilo es solo una comodidad: la anotación en curso no cambia");
}

// A press sets both corners to the same point, so the area exists from the first click, though
// empty; aplicarRecorte is what demands a minimum size. The corners may come in any order.
std::optional<QRectF> EditorAnotacionEvidencia::areaRecorte() const {
    if (!recorteInicio_ || !recorteFin_) return std::nullopt;
    return QRectF(*recorteInicio_, *recorteFin_).normalized();
}

// Drops a stroke left half done. Moving to a drawing tool also discards the marked area, while
// choosing the crop again keeps it.
void EditorAnotacionEvidencia::elegirHerramienta(HerramientaAnotacion h) {
    herramienta_ = h;
    enCurso_.reset();
    if (h == HerramientaAnotacion::recorte) {
        panelAbierto_ = false;
    } else {
        recorteInicio_.reset();
        recorteFin_.reset();
    }
    guardarEstilo_();
    actualizar_();
}

void EditorAnotacionEvidencia::aplicarColor(QRgb color) {
    color_ = color;
    guardarEstilo_();
    actualizar_();
}

// Pass guardar as false for passing values, such as those of a slider being dragged.
void EditorAnotacionEvidencia::aplicarGrosor(qreal grosor, bool guardar) {
    grosor_ = std::clamp(grosor, 1.0, 16.0);
    if (guardar) guardarEstilo_();
    actualizar_();
}

void EditorAnotacionEvidencia::empezarArrastre(QPointF p) {
    panelAbierto_ = false;
    if (herramienta_ == HerramientaAnotacion::recorte) {
        recorteInicio_ = p;
        recorteFin_ = p;
    } else {
        // Colour and width are copied into the stroke, so changing the style later does not alter
        // what is already drawn.
        enCurso_ = TrazoAnotacion{herramienta_, color_, grosor_, {p}};
    }
    actualizar_();
}

// The pencil adds every point; arrow and circle keep two, the start and the latest. An arrow
// pressed at (10, 10) and moved through (20, 20) to (50, 40) ends up as (10, 10), (50, 40).
void EditorAnotacionEvidencia::seguirArrastre(QPointF p) {
    if (herramienta_ == HerramientaAnotacion::recorte) {
        if (recorteInicio_) recorteFin_ = p;
    } else if (enCurso_) {
        auto& pts = enCurso_->puntos;
        if (enCurso_->herramienta == HerramientaAnotacion::lapiz || pts.size() < 2) {
            pts << p;
        } else {
            pts[1] = p;
        }
    }
    // Repainting the canvas is enough here: no control depends on the exact position, and this
    // runs on every mouse move.
    lienzo_->update();
}

// The crop corners are left alone, so the area stays marked until it is applied, redrawn or
// dropped by choosing another tool.
void EditorAnotacionEvidencia::terminarArrastre() {
    if (herramienta_ != HerramientaAnotacion::recorte && enCurso_ && !enCurso_->puntos.isEmpty())
        trazos_ << *enCurso_;
    enCurso_.reset();
    actualizar_();
}

void EditorAnotacionEvidencia::deshacer() {
    // The check is required, since removeLast on an empty list is not allowed. Strokes from before
    // a crop cannot be undone: they are already part of the photo.
    if (!trazos_.isEmpty()) trazos_.removeLast();
    actualizar_();
}

void EditorAnotacionEvidencia::borrarAnotaciones() {
    trazos_.clear();
    enCurso_.reset();
    actualizar_();
}

void EditorAnotacionEvidencia::aviso_(const QString& titulo, const QString& mensaje) {
    // A background task may finish when the editor is no longer on screen, and then there is
    // nowhere to show the notice.
    if (isVisible()) AppSnackbar::desdeContexto(this, mensaje, titulo);
}

QCoro::Task<> EditorAnotacionEvidencia::aplicarRecorte() {
    const auto area = areaRecorte();
    if (foto_.isNull() || !area || recortando_) co_return;
    // The drag may go beyond the photo. On one of 1000 x 800, an area of x -50 to 300 and y 700 to
    // 900 becomes 0 to 300 and 700 to 800, that is, 300 x 100.
    const qreal izq = std::clamp(area->left(), 0.0, qreal(foto_.width()));
    const qreal der = std::clamp(area->right(), 0.0, qreal(foto_.width()));
    const qreal arr = std::clamp(area->top(), 0.0, qreal(foto_.height()));
    const qreal aba = std::clamp(area->bottom(), 0.0, qreal(foto_.height()));
    // Checked after limiting, so an area wholly outside the photo, which shrinks to zero, is
    // refused too.
    if (der - izq < kLadoMinimoRecorte || aba - arr < kLadoMinimoRecorte) {
        aviso_(QStringLiteral("Recorte"), QStringLiteral(u"Arrastra un área más grande para recortar"));
        co_return;
    }
    // Blocks a second crop and disables both Aplicar and Usar until the result arrives; it has to
    // be cleared on success and on failure.
    recortando_ = true;
    actualizar_();
    // La foto y los trazos, sin la sombra ni el marco del área: solo se ven en pantalla.
    auto cortar = [foto = foto_, trazos = trazos_, izq, der, arr, aba]() -> QImage {
        const QImage lienzo = componerAnotacion(foto, trazos, 1);
        if (lienzo.isNull()) return {};
        const int w = lienzo.width();
        const int h = lienzo.height();
        // Position and size are rounded separately, so together they could pass the edge. On a
        // width of 100, from 90.5 to 100, x becomes 91 and the width 9.5 rounds to 10, but only 9
        // pixels remain; the limit w - x leaves 9.
        const int x = std::clamp(int(std::lround(izq)), 0, w - 1);
        const int y = std::clamp(int(std::lround(arr)), 0, h - 1);
        const int cw = std::clamp(int(std::lround(der - izq)), 1, w - x);
        const int ch = std::clamp(int(std::lround(aba - arr)), 1, h - y);
        // PNG loses nothing, so cropping several times does not degrade the photo. A failed
        // encoding comes out as a null image.
        const QByteArray png = codificarImagenAnotacion(lienzo.copy(x, y, cw, ch), "PNG", -1);
        return png.isEmpty() ? QImage() : QImage::fromData(png);
    };
    auto enFondo = enSegundoPlano(std::move(cortar));
    QImage cortada = co_await std::move(enFondo);
    recortando_ = false;
    // On failure photo, strokes and area are all kept, so the user can try again.
    if (cortada.isNull()) {
        actualizar_();
        aviso_(QStringLiteral("Recorte"), QStringLiteral("No se pudo recortar la imagen"));
        co_return;
    }
    foto_ = std::move(cortada);
    // The strokes are now in the pixels of the new photo and their coordinates belonged to the old
    // one; keeping them would draw them twice and out of place.
    trazos_.clear();
    enCurso_.reset();
    recorteInicio_.reset();
    recorteFin_.reset();
    // Set directly and not through elegirHerramienta, so returning to the pencil after a crop does
    // not itself write the preferences.
    herramienta_ = HerramientaAnotacion::lapiz;
    actualizar_();
    aviso_(QStringLiteral("Recorte"), QStringLiteral("Imagen recortada. Puedes seguir anotando."));
}

QCoro::Task<> EditorAnotacionEvidencia::usar() {
    if (guardando_ || foto_.isNull()) co_return;
    guardando_ = true;
    actualizar_();
    // The lambda works on its own copies, which share data with the editor until one side changes,
    // so drawing on meanwhile does not alter the export. A crop area still pending is not applied.
    auto exportar = [foto = foto_, trazos = trazos_] { return exportarAnotacionJpeg(foto, trazos); };
    auto enFondo = enSegundoPlano(std::move(exportar));
    const QByteArray jpeg = co_await std::move(enFondo);
    if (jpeg.isEmpty()) {
        guardando_ = false;
        actualizar_();
        aviso_(QStringLiteral(u"Anotación"), QStringLiteral("No se pudo guardar la imagen anotada"));
        co_return;
    }
    // guardando_ stays true after success, so a further call returns at once and the bytes are
    // delivered only once. This has to be the last step, since the callback may close the page
    // that contains the editor.
    if (alUsar_) alUsar_(jpeg);
}

// The single place where controls take their state from the fields. Call it after changing any of
// them; it can be repeated freely because it changes no field of the annotation.
void EditorAnotacionEvidencia::actualizar_() {
    const auto& colores = AppTheme::actual().colores;
    const bool recorte = herramienta_ == HerramientaAnotacion::recorte;
    pista_->setVisible(recorte);
    pista_->setText(areaRecorte() ? QStringLiteral("Ajusta el área y pulsa Aplicar")
                                  : QStringLiteral(u"Arrastra para marcar el área a recortar"));
    panel_->setVisible(panelAbierto_ && !recorte);
    // The buttons are checkable and toggle on each click, so this also restores the mark when the
    // active tool is pressed again.
    for (qsizetype i = 0; i < botonesHerramienta_.size(); ++i)
        botonesHerramienta_[i]->setChecked(static_cast<int>(herramienta_) == i);
    for (auto* m : muestras_) {
        const QRgb c = static_cast<QRgb>(m->property("argb").toLongLong());
        m->setIcon(muestraColorAnotacion(c, c == color_, colores.primary, 0));
    }
    {
        // Without blocking, setValue would emit valueChanged, which calls aplicarGrosor and this
        // method again, and a stored width of 4.4 would be replaced by 4.
        const QSignalBlocker bloqueo(deslizador_);
        deslizador_->setValue(qRound(grosor_));
    }
    etiquetaGrosor_->setText(QString::number(qRound(grosor_)));
    botonEstilo_->setVisible(!recorte);
    // The dot previews the width on a scale of 16 to 12: 8 gives 6 and 16 gives 12, while 1 would
    // give 0.75 and is raised to 3 to remain visible.
    botonEstilo_->setIcon(muestraColorAnotacion(color_, false, colores.primary, std::clamp(grosor_ * 12 / 16, 3.0, 12.0)));
    botonDeshacer_->setEnabled(!trazos_.isEmpty());
    botonBorrar_->setEnabled(!trazos_.isEmpty());
    botonAplicar_->setVisible(recorte && areaRecorte().has_value());
    botonAplicar_->setEnabled(!recortando_);
    botonUsar_->setEnabled(!guardando_ && !recortando_ && !foto_.isNull());
    giroUsar_->setVisible(guardando_);
    lienzo_->update();
}

// Opens the editor in a full-screen modal and waits for it to close. The result is the annotated
// JPEG, or an empty array if it closes without one, so callers must check for empty.
QCoro::Task<QByteArray> mostrarEditorAnotacionEvidencia(QWidget* contexto, QByteArray bytes, QString titulo) {
    ConstructorContenidoModal contenido = [bytes](PaginaModal& pagina) -> QWidget* {
        // The export ends some time after the click, and the page may have been destroyed by then;
        // the QPointer turns null in that case and the result is dropped.
        QPointer<PaginaModal> p(&pagina);
        return new EditorAnotacionEvidencia(bytes, [p](QByteArray jpeg) {
            if (p) p->cerrarCon(std::any(std::move(jpeg)));
        });
    };
    AppModalPantallaCompleta::Opciones<QByteArray> opciones;
    opciones.context = contexto;
    auto modal = AppModalPantallaCompleta::mostrar<QByteArray>(contenido, std::move(titulo), opciones);
    const auto r = co_await std::move(modal);
    co_return r.value_or(QByteArray());
}

} // namespace nuvra
