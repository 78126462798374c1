/*
 * Shows one short-lived banner at a time over a window, with a countdown that the user can pause,
 * pin or cut short. mostrar removes the previous banner and builds a new view, and entradaActual
 * holds the one on screen. In the view, the end of the entrance animation calls reanudar, which
 * starts the countdown, and the end of the countdown calls cerrarAnimado. Fading out and sliding
 * out both end in alQuitar_, which clears the shared pointer and deletes the view. The state flags
 * decide whether the countdown may run, so a change to the mouse handling has to keep them in
 * step.
 */
#include "core/ui/app_banner.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace nuvra {

namespace {

// Doesn't own the view: the window does, as its parent. If the window is destroyed, the QPointer
// turns null by itself and no stale address remains.
QPointer<AppBannerVista>& entradaActual() {
    static QPointer<AppBannerVista> actual;
    return actual;
}

constexpr int radioTarjeta = 14;
// Height of the countdown strip. The layout adds it to the bottom margin so the text never sits on
// the strip.
constexpr int altoFranja = 3;
constexpr int msAparicion = 260;
constexpr int msSalida = 180;
constexpr int msDeslizar = 200;

// Plain substring search, case-sensitive, so the caller passes lowercase text. Stems cover several
// endings: "guardad" finds both "guardado" and "guardada".
bool contieneAlguna(const QString& texto, std::initializer_list<const char16_t*> palabras) {
    for (const auto* p : palabras) {
        if (texto.contains(QString::fromUtf16(p))) return true;
    }
    return false;
}

// Icono de la clase dentro de un círculo teñido con el acento.
class IconoBanner : public QWidget {
public:
    IconoBanner(const QString& icono, const QColor& acento, QWidget* parent)
        : QWidget(parent)
        , icono_(iconoMaterial(icono, acento, 20))
        , acento_(acento) {
        setFixedSize(36, 36);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fondo = acento_;
        fondo.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawEllipse(rect());
        // The 36 px circle less 8 px on each side leaves a 20 px square, the size the icon was
        // requested at.
        icono_.paint(&p, rect().adjusted(8, 8, -8, -8));
    }

private:
    QIcon icono_;
    QColor acento_;
};

// Sombra suave de una tarjeta redondeada: anillos cada vez más tenues hacia afuera.
void pintarSombra(QPainter& p, const QRectF& tarjeta, qreal radio, int alcance, qreal opacidad,
                  qreal bajada) {
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = alcance; i >= 1; --i) {
        // Grows from 0 at the outermost ring towards 1 at the card. With alcance 10, ring 10 gets
        // 0 and is invisible, while ring 1 gets 0.9 and an alpha of opacidad * 0.81 / 3.
        const qreal f = 1.0 - qreal(i) / alcance;
        QColor c(0, 0, 0);
        c.setAlphaF(opacidad * f * f / 3.0);
        p.setPen(QPen(c, 1.6));
        // Each ring is grown by i on every side and then moved down by bajada, so more shadow
        // shows below the card than above.
        const QRectF r = tarjeta.adjusted(-i, -i + bajada, i, i + bajada);
        p.drawRoundedRect(r, radio + i, radio + i);
    }
    p.restore();
}

} // namespace

QString nombreTipoBanner(AppBannerTipo tipo) {
    switch (tipo) {
    case AppBannerTipo::info:
        return QStringLiteral("info");
    case AppBannerTipo::exito:
        return QStringLiteral("exito");
    case AppBannerTipo::error:
        return QStringLiteral("error");
    case AppBannerTipo::aviso:
        return QStringLiteral("aviso");
    }
    // Reached only by a value outside the enumeration, which is treated as info.
    return QStringLiteral("info");
}

// The order of the checks is the rule: error wins over warning, and warning over success. "Archivo
// no guardado, falta permiso" holds the success stem "guardad", but "falta" is tested earlier and
// makes it a warning.
AppBannerTipo AppBanner::tipoPorTitulo(const QString& titulo) {
    const QString t = titulo.trimmed().toLower();
    if (t.isEmpty()) return AppBannerTipo::info;
    if (contieneAlguna(t, {u"error", u"fall", u"no se pudo", u"sin conexi", u"rechaz"}))
        return AppBannerTipo::error;
    if (contieneAlguna(t, {u"aviso", u"atenci", u"validaci", u"advertencia", u"cuidado", u"requerido",
                           u"falta", u"pendiente", u"permiso"}))
        return AppBannerTipo::aviso;
    // "ok" must be the whole title, because as a substring it would also match words such as
    // "token".
    if (t == QLatin1String("ok") ||
        contieneAlguna(t, {u"listo", u"éxito", u"exito", u"guardad", u"actualizad", u"eliminad", u"enviad",
                           u"copiad", u"creado", u"creada", u"hecho"}))
        return AppBannerTipo::exito;
    return AppBannerTipo::info;
}

QColor AppBanner::colorDeTipo(AppBannerTipo tipo) {
    switch (tipo) {
    case AppBannerTipo::info:
        return QColor(0x2E, 0xC4, 0xE0);
    case AppBannerTipo::exito:
        return QColor(0x3D, 0xDC, 0x84);
    case AppBannerTipo::error:
        return QColor(0xFF, 0x5C, 0x5C);
    case AppBannerTipo::aviso:
        return QColor(0xFF, 0xB7, 0x4D);
    }
    return QColor(0x2E, 0xC4, 0xE0);
}

QString AppBanner::iconoDeTipo(AppBannerTipo tipo) {
    switch (tipo) {
    case AppBannerTipo::info:
        return QStringLiteral("info");
    case AppBannerTipo::exito:
        return QStringLiteral("check_circle");
    case AppBannerTipo::error:
        return QStringLiteral("error");
    case AppBannerTipo::aviso:
        return QStringLiteral("warning");
    }
    return QStringLiteral("info");
}

AppBannerVista* AppBanner::actual() {
    return entradaActual().data();
}

// Removes the banner at once, with no exit animation and without calling alQuitar_.
void AppBanner::cerrarActual() {
    QPointer<AppBannerVista> vista = entradaActual();
    entradaActual() = nullptr;
    if (!vista) return;
    // Fuera de la ventana al instante: quien busque el aviso ya no lo encuentra, aunque el
    // objeto se borre en la vuelta siguiente.
    vista->hide();
    vista->setParent(nullptr);
    vista->deleteLater();
}

void AppBanner::mostrar(const QString& titulo, const QString& mensaje, AppBannerTipo tipo,
                        std::chrono::milliseconds duracion, const Opciones& opciones) {
    QPointer<QWidget> contexto = opciones.context;
    const QColor acento = opciones.colorAcento.value_or(colorDeTipo(tipo));
    const bool arriba = opciones.arriba;
    // The closure holds copies of the texts, and the context as a QPointer, so it doesn't depend
    // on the caller's variables or on that widget still existing when it runs.
    fueraDelFotograma(qApp, [=] {
        QWidget* ventana = ventanaParaOverlay(contexto.data());
        // Checked before cerrarActual: with no window to draw on, the banner already showing
        // stays.
        if (!ventana) return;
        cerrarActual();
        // The callback is needed to build the view, so it can't capture the view yet. It captures
        // this shared box, which is filled in right after construction. The box holds a QPointer,
        // so it doesn't keep the view alive.
        auto quitar = std::make_shared<QPointer<AppBannerVista>>();
        auto* vista = new AppBannerVista(ventana, titulo, mensaje, tipo, acento, duracion, arriba, [quitar] {
            QPointer<AppBannerVista> v = *quitar;
            // Leaves the record alone when a newer banner has already taken its place.
            if (entradaActual() == v) entradaActual() = nullptr;
            // A null parent means cerrarActual already detached this view and scheduled its
            // deletion.
            if (v && v->parent()) {
                v->hide();
                v->setParent(nullptr);
                // Deferred because this runs inside a signal of an animation that is a child of
                // the view; deleting here would destroy the animation while it is still emitting.
                v->deleteLater();
            }
        });
        *quitar = vista;
        entradaActual() = vista;
        vista->show();
        vista->raise();
    });
}

AppBannerVista::AppBannerVista(QWidget* ventana, const QString& titulo, const QString& mensaje,
                               AppBannerTipo tipo, const QColor& acento, std::chrono::milliseconds duracion,
                               bool arriba, std::function<void()> alQuitar)
    : QWidget(ventana)
    , tipo_(tipo)
    , acento_(acento)
    , arriba_(arriba)
    , alQuitar_(std::move(alQuitar)) {
    setObjectName(QStringLiteral("appBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);

    const QString t = titulo.trimmed();
    const QString m = mensaje.trimmed();
    const auto& tema = AppTheme::actual();

    icono_ = new IconoBanner(AppBanner::iconoDeTipo(tipo), acento, this);

    titulo_ = new TextoLineas(t, this);
    titulo_->setObjectName(QStringLiteral("tituloBanner"));
    QFont fTitulo = tema.fuente(RolTexto::etiquetaGrande);
    fTitulo.setWeight(QFont::Bold);
    titulo_->setEstilo(fTitulo, tema.snack.texto);
    titulo_->setLineasMaximas(2);
    // A hidden label takes no room in the layout, so a banner with only a message has no gap above
    // it.
    titulo_->setVisible(!t.isEmpty());

    mensaje_ = new TextoLineas(m, this);
    mensaje_->setObjectName(QStringLiteral("mensajeBanner"));
    QColor cMensaje = tema.snack.texto;
    cMensaje.setAlphaF(0.86);
    mensaje_->setEstilo(tema.fuente(RolTexto::cuerpoMediano), cMensaje);
    mensaje_->setAltoLinea(1.35);
    mensaje_->setLineasMaximas(6);
    mensaje_->setVisible(!m.isEmpty());

    cerrar_ = new QToolButton(this);
    cerrar_->setObjectName(QStringLiteral("cerrarBanner"));
    cerrar_->setToolTip(QStringLiteral("Cerrar"));
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    QColor cCerrar = tema.snack.texto;
    cCerrar.setAlphaF(0.72);
    cerrar_->setIcon(iconoMaterial(QStringLiteral("close"), cCerrar, 18));
    cerrar_->setIconSize(QSize(18, 18));
    cerrar_->setFixedSize(30, 30);
    cerrar_->setCursor(Qt::PointingHandCursor);
    cerrar_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 15px; background: transparent; }"
                       "QToolButton:hover { background: rgba(255,255,255,0.10); }"));
    connect(cerrar_, &QToolButton::clicked, this, &AppBannerVista::cerrarAnimado);

    auto* textos = new QVBoxLayout;
    textos->setContentsMargins(0, 0, 0, 0);
    textos->setSpacing(2);
    textos->addWidget(titulo_);
    textos->addWidget(mensaje_);

    auto* fila = new QHBoxLayout(this);
    // The widget is larger than the visible card by sombra on each side, so each margin starts
    // from that transparent border.
    fila->setContentsMargins(sombra + 14, sombra + 12, sombra + 8, sombra + 12 + altoFranja);
    fila->setSpacing(12);
    fila->addWidget(icono_, 0, Qt::AlignTop);
    fila->addLayout(textos, 1);
    fila->addWidget(cerrar_, 0, Qt::AlignTop);

    setAccessibleName(t.isEmpty() ? m : t + QStringLiteral(". ") + m);

    opacidad_ = new QGraphicsOpacityEffect(this);
    opacidad_->setOpacity(0);
    setGraphicsEffect(opacidad_);

    tiempo_ = new QVariantAnimation(this);
    tiempo_->setStartValue(0.0);
    tiempo_->setEndValue(1.0);
    // A zero or negative duration becomes 1 ms, so the countdown still has a run to finish and
    // closes the banner.
    tiempo_->setDuration(int(qMax<qint64>(1, duracion.count())));
    connect(tiempo_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(tiempo_, &QVariantAnimation::finished, this, &AppBannerVista::cerrarAnimado);

    animAparicion_ = new QVariantAnimation(this);
    animAparicion_->setStartValue(0.0);
    animAparicion_->setEndValue(1.0);
    animAparicion_->setDuration(msAparicion);
    animAparicion_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animAparicion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { aplicarAparicion(v.toDouble()); });
    // The countdown starts when the entrance ends. If the pointer is over the banner at that
    // moment, reanudar does nothing and leaveEvent starts it later.
    connect(animAparicion_, &QVariantAnimation::finished, this, &AppBannerVista::reanudar);

    ventana->installEventFilter(this);
    // Needs the layout for the height and opacidad_ for the fade, so it can't move above their
    // creation.
    acomodar();
    aplicarAparicion(0);
    animAparicion_->start();

    QAccessibleEvent aviso(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
}

AppBannerVista::~AppBannerVista() {
    // Las animaciones son hijas y mueren con la vista; que ninguna llame ya a nadie.
    if (tiempo_) tiempo_->disconnect(this);
    if (animAparicion_) animAparicion_->disconnect(this);
}

// Fraction of the countdown still left: 1 at the start, 0 at the end.
double AppBannerVista::restante() const {
    return 1.0 - tiempo_->currentValue().toDouble();
}

// Resting place of the whole widget, shadow included, in window coordinates. It ignores both the
// drag offset and the entrance offset.
QRect AppBannerVista::rectReposo() const {
    QWidget* ventana = parentWidget();
    if (!ventana) return geometry();
    // Window width less a margin on each side, capped at anchoMaximo and held at 0 when the window
    // is narrower than its margins.
    const int anchoTarjeta = qMax(0, qMin(anchoMaximo, ventana->width() - 2 * margenLateral));
    const int ancho = anchoTarjeta + 2 * sombra;
    // The height depends on the width because the text wraps. The width passed includes the
    // shadow, since the layout margins include it too.
    const int alto = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(ancho)
                                                   : layout()->totalSizeHint().height();
    const int altoTarjeta = alto - 2 * sombra;
    const int x = (ventana->width() - ancho) / 2;
    // The shadow is discounted so that the card, and not its transparent border, keeps the margin.
    // At the bottom, y + sombra + altoTarjeta comes to the window height less margenAbajo.
    const int y = arriba_ ? margenArriba - sombra : ventana->height() - margenAbajo - altoTarjeta - sombra;
    return {x, y, ancho, alto};
}

QRect AppBannerVista::rectTarjetaEnReposo() const {
    return rectReposo().adjusted(sombra, sombra, -sombra, -sombra);
}

// Reapplies the current progress, so a resize or a drag in mid-animation moves the banner without
// restarting the fade.
void AppBannerVista::acomodar() {
    aplicarAparicion(aparicion_);
}

void AppBannerVista::aplicarAparicion(double t) {
    aparicion_ = t;
    const QRect reposo = rectReposo();
    const int altoTarjeta = reposo.height() - 2 * sombra;
    // The card enters from 60 % of its height away, on the side of its window edge. For a card 80
    // px high at the top, t = 0 puts it 48 px above its resting place, t = 0.5 puts it 24 px
    // above, and t = 1 leaves it in place. At the bottom the same distances go below.
    const int desde = int((1.0 - t) * 0.6 * altoTarjeta) * (arriba_ ? -1 : 1);
    // Drag and entrance offsets are added together, so neither animation overwrites the other's
    // position.
    setGeometry(reposo.translated(desplazamiento_ + QPoint(0, desde)));
    opacidad_->setOpacity(qBound(0.0, t, 1.0));
}

void AppBannerVista::reanudar() {
    // One reason is enough to keep the countdown held. Callers clear their own flag first and then
    // call here, without checking the others.
    if (!isVisible() || cerrando_ || fijado_ || presionado_ || encima_) return;
    // A finished countdown is also in the Stopped state, and start() would run it again from zero.
    if (tiempo_->currentValue().toDouble() >= 1.0) return;
    if (tiempo_->state() == QAbstractAnimation::Paused)
        tiempo_->resume();
    else if (tiempo_->state() == QAbstractAnimation::Stopped)
        tiempo_->start();
}

void AppBannerVista::pausar() {
    if (tiempo_->state() == QAbstractAnimation::Running) tiempo_->pause();
}

// Pins the banner and lets the message grow from 6 to 20 lines. Nothing resets fijado_, so the
// countdown never resumes and the banner stays until it is closed, slid away or replaced.
void AppBannerVista::fijar() {
    if (fijado_) return;
    fijado_ = true;
    pausar();
    mensaje_->setLineasMaximas(20);
    acomodar();
    update();
}

void AppBannerVista::cerrarAnimado() {
    // The close button and the end of the countdown both lead here; the second arrival must not
    // start another exit.
    if (cerrando_) return;
    cerrando_ = true;
    pausar();
    auto* salida = new QVariantAnimation(this);
    salida->setStartValue(0.0);
    salida->setEndValue(1.0);
    salida->setDuration(msSalida);
    salida->setEasingCurve(QEasingCurve::InCubic);
    connect(salida, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { aplicarAparicion(1.0 - v.toDouble()); });
    connect(salida, &QVariantAnimation::finished, this, [this] {
        // alQuitar_ is called at most once per view, whichever exit gets here.
        if (!quitado_) {
            quitado_ = true;
            alQuitar_();
        }
    });
    // Stopped before the exit starts, because both animations write through aplicarAparicion and
    // would pull the banner in opposite directions.
    animAparicion_->stop();
    salida->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppBannerVista::deslizarFuera(QPoint destino) {
    // Also blocks cerrarAnimado and further dragging while the slide runs.
    cerrando_ = true;
    pausar();
    auto* mov = new QVariantAnimation(this);
    // Starts from the current drag offset, so the banner carries on from where the pointer
    // released it.
    mov->setStartValue(desplazamiento_);
    mov->setEndValue(destino);
    mov->setDuration(msDeslizar);
    mov->setEasingCurve(QEasingCurve::OutCubic);
    connect(mov, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        desplazamiento_ = v.toPoint();
        acomodar();
    });
    connect(mov, &QVariantAnimation::finished, this, [this] {
        if (!quitado_) {
            quitado_ = true;
            alQuitar_();
        }
    });
    mov->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppBannerVista::enterEvent(QEnterEvent*) {
    encima_ = true;
    pausar();
}

void AppBannerVista::leaveEvent(QEvent*) {
    encima_ = false;
    reanudar();
}

void AppBannerVista::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || cerrando_) return;
    presionado_ = true;
    arrastrando_ = false;
    // Global coordinates, because the widget moves with the pointer and local ones would shift
    // under it.
    inicioArrastre_ = e->globalPosition().toPoint();
    pausar();
}

void AppBannerVista::mouseMoveEvent(QMouseEvent* e) {
    if (!presionado_ || cerrando_) return;
    QPoint d = e->globalPosition().toPoint() - inicioArrastre_;
    // Below 8 px in total it still counts as a click: (5, 2) adds up to 7 and is ignored, (5, 3)
    // adds up to 8 and starts the drag. Once started, moving back near the origin doesn't undo it.
    if (!arrastrando_ && d.manhattanLength() < 8) return;
    arrastrando_ = true;
    // Hacia los lados en ambos sentidos; en vertical solo hacia el borde más cercano.
    if (qAbs(d.x()) >= qAbs(d.y()))
        d.setY(0);
    else {
        d.setX(0);
        // A banner at the top pulled down by 30 gets 0 and stays put; pushed up by 30 it keeps
        // -30. At the bottom the signs are reversed.
        d.setY(arriba_ ? qMin(0, d.y()) : qMax(0, d.y()));
    }
    desplazamiento_ = d;
    acomodar();
}

void AppBannerVista::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !presionado_) return;
    presionado_ = false;
    if (cerrando_) return;
    if (arrastrando_) {
        arrastrando_ = false;
        const QRect r = rectTarjetaEnReposo();
        // More than a third of the width dismisses it: a card 360 px wide leaves from 121 px on,
        // in the direction of the drag.
        if (qAbs(desplazamiento_.x()) > r.width() / 3) {
            deslizarFuera(QPoint(desplazamiento_.x() > 0 ? r.width() + 2 * margenLateral
                                                         : -(r.width() + 2 * margenLateral),
                                 0));
            return;
        }
        // Vertically the limit is half the height: a card 80 px high has to be moved more than 40
        // px.
        if (qAbs(desplazamiento_.y()) > r.height() / 2) {
            // The distance is enough to carry the card past the window edge it rests against.
            deslizarFuera(QPoint(0, arriba_ ? -(r.bottom() + sombra) : r.height() + margenAbajo + sombra));
            return;
        }
        // Too short a drag puts the banner back in its resting place.
        desplazamiento_ = {};
        acomodar();
    } else {
        // A press released without dragging is a click, and a click pins.
        fijar();
    }
    // Has no effect after pinning. After a short drag the countdown goes on only if the pointer is
    // no longer over the banner.
    reanudar();
}

bool AppBannerVista::eventFilter(QObject* objeto, QEvent* evento) {
    // Once the view is detached parentWidget() is null, so late events from the old window match
    // nothing.
    if (objeto == parentWidget() && evento->type() == QEvent::Resize) acomodar();
    return false;
}

void AppBannerVista::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& tema = AppTheme::actual();
    const QRectF tarjeta = QRectF(rect()).adjusted(sombra, sombra, -sombra, -sombra);
    pintarSombra(p, tarjeta, radioTarjeta, sombra - 2, tema.oscuro ? 0.9 : 0.45, 3);

    QPainterPath forma;
    forma.addRoundedRect(tarjeta, radioTarjeta, radioTarjeta);
    p.fillPath(forma, tema.snack.fondo);
    if (tema.snack.borde.ancho > 0) {
        p.setPen(QPen(tema.snack.borde.color, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }
    // Un filo del color de acento a la izquierda distingue la clase de un vistazo.
    p.save();
    // Clipping to the card makes the side edge and the strip follow its rounded corners.
    p.setClipPath(forma);
    p.fillRect(QRectF(tarjeta.left(), tarjeta.top(), 4, tarjeta.height()), acento_);
    if (!fijado_) {
        const double queda = restante();
        // Shrinks towards the left as time runs out: on a card 300 px wide, half the time left
        // gives 150 px. A pinned banner has no countdown to show, so the strip isn't drawn.
        p.fillRect(QRectF(tarjeta.left(), tarjeta.bottom() - altoFranja, tarjeta.width() * queda, altoFranja),
                   acento_);
    }
    p.restore();
}

} // namespace nuvra
