/*
 * Shows a short-lived pill at the top of the window naming the engine behind a result, with at
 * most one registered at a time. Free functions turn an engine code into a label, icon and colour;
 * mostrar resolves the label, closes the previous badge and creates a view over the window. The
 * view runs itself: it fades in, waits on a timer, fades out and then calls the function it was
 * given, which frees the shared slot and deletes the widget. One value, t_, going from 0 to 1 and
 * back, drives opacity, position and scale.
 */
#include "core/ui/app_ia_motor_badge.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/ventana_overlay.h"

#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace nuvra {

namespace {

// The slot is a QPointer, so it reads as null if the window is destroyed and takes the badge with
// it.
QPointer<AppIaMotorBadgeVista>& insigniaActual() {
    static QPointer<AppIaMotorBadgeVista> actual;
    return actual;
}

// Keys must be lowercase, because the codes are lowered before they are looked up here.
const QHash<QString, QString>& etiquetas() {
    static const QHash<QString, QString> t{
        {QStringLiteral("gemini"), QStringLiteral("Gemini")},
        {QStringLiteral("groq"), QStringLiteral("Groq")},
        {QStringLiteral("openai"), QStringLiteral("OpenAI")},
        {QStringLiteral("local"), QStringLiteral("OCR local")},
        {QStringLiteral("cfdi_xml"), QStringLiteral("XML CFDI")},
        {QStringLiteral("heuristica"), QStringLiteral(u"Heurística")},
        {QStringLiteral("ia"), QStringLiteral("IA")},
    };
    return t;
}

// Keeps what comes before the first colon, trimmed and in lowercase: " Gemini:abc" gives "gemini".
QString baseMotor(const QString& motor) {
    return motor.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
}

constexpr int msEntrada = 320;
constexpr int msSalidaInsignia = 220;
constexpr int alto = 36;
constexpr int sombra = 12;
constexpr int margenArriba = 10;

QFont fuenteBadge(bool negrita) {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaGrande);
    f.setPixelSize(13);
    f.setWeight(negrita ? QFont::Bold : QFont::Medium);
    return f;
}

} // namespace

// A non-blank name wins over the code. Otherwise the whole code is looked up, then the part before
// the colon: "groq:x" gives "Groq", and the unlisted "otro:x" gives "Otro". If nothing precedes
// the colon, as in ":x", the trimmed code is returned as it came. An empty result means there is
// nothing to show, and mostrar relies on that.
QString etiquetaMotorIa(const QString& motor, const QString& nombreMotor) {
    const QString nombre = nombreMotor.trimmed();
    if (!nombre.isEmpty()) return nombre;
    const QString codigo = motor.trimmed().toLower();
    if (codigo.isEmpty()) return {};
    if (auto it = etiquetas().constFind(codigo); it != etiquetas().cend()) return *it;
    const QString antes = codigo.section(QLatin1Char(':'), 0, 0).trimmed();
    if (auto it = etiquetas().constFind(antes); it != etiquetas().cend()) return *it;
    if (antes.isEmpty()) return motor.trimmed();
    return antes.left(1).toUpper() + antes.mid(1);
}

// The engines without a case of their own, such as "gemini" or "groq", share the last icon.
QString iconoMotorIa(const QString& motor) {
    const QString b = baseMotor(motor);
    if (b == QLatin1String("local")) return QStringLiteral("document_scanner");
    if (b == QLatin1String("cfdi_xml")) return QStringLiteral("description");
    if (b == QLatin1String("heuristica")) return QStringLiteral("auto_fix_high");
    return QStringLiteral("auto_awesome");
}

QColor colorAcentoMotorIa(const QString& motor) {
    const QString b = baseMotor(motor);
    if (b == QLatin1String("gemini")) return QColor(0x42, 0x85, 0xF4);
    if (b == QLatin1String("groq")) return QColor(0xF5, 0x50, 0x36);
    if (b == QLatin1String("openai")) return QColor(0x10, 0xA3, 0x7F);
    if (b == QLatin1String("local")) return QColor(0x64, 0x74, 0x8B);
    if (b == QLatin1String("cfdi_xml")) return QColor(0x7C, 0x3A, 0xED);
    if (b == QLatin1String("heuristica")) return QColor(0x0E, 0x8F, 0xA8);
    return QColor(0x2E, 0xC4, 0xE0);
}

AppIaMotorBadgeVista* AppIaMotorBadge::actual() {
    return insigniaActual().data();
}

// The slot is emptied first, so actual() no longer returns a badge that is going away. Removing
// the parent takes it out of the window at once, while deleteLater leaves the destruction to the
// event loop, which matters if one of its own signals is still running.
void AppIaMotorBadge::cerrarActual() {
    QPointer<AppIaMotorBadgeVista> v = insigniaActual();
    insigniaActual() = nullptr;
    if (!v) return;
    v->hide();
    v->setParent(nullptr);
    v->deleteLater();
}

void AppIaMotorBadge::mostrar(const QString& motor, const QString& nombreMotor, const QString& prefijo) {
    const QString etiqueta = etiquetaMotorIa(motor, nombreMotor);
    if (etiqueta.isEmpty()) return;
    // The texts are captured by value, so the lambda does not depend on the caller's references.
    // The window is looked up inside it, and without one the previous badge stays untouched.
    fueraDelFotograma(qApp, [=] {
        QWidget* ventana = ventanaParaOverlay();
        if (!ventana) return;
        cerrarActual();
        // The closing function needs the view, which does not exist until its constructor returns.
        // The shared pointer is captured empty and filled in just afterwards.
        auto propia = std::make_shared<QPointer<AppIaMotorBadgeVista>>();
        auto* vista = new AppIaMotorBadgeVista(ventana, etiqueta, motor, prefijo, duracionMs, [propia] {
            QPointer<AppIaMotorBadgeVista> v = *propia;
            // The slot is cleared only if it still holds this badge, so a late close cannot
            // unregister a newer one. The parent check below skips a badge that cerrarActual has
            // already detached and scheduled for deletion.
            if (insigniaActual() == v) insigniaActual() = nullptr;
            if (v && v->parent()) {
                v->hide();
                v->setParent(nullptr);
                v->deleteLater();
            }
        });
        *propia = vista;
        insigniaActual() = vista;
        vista->show();
        vista->raise();
    });
}

AppIaMotorBadgeVista::AppIaMotorBadgeVista(QWidget* ventana, const QString& etiqueta, const QString& motor,
                                           const QString& prefijo, int duracionMs,
                                           std::function<void()> alCerrar)
    : QWidget(ventana)
    , etiqueta_(etiqueta)
    , motor_(motor)
    , prefijo_(prefijo)
    , acento_(colorAcentoMotorIa(motor))
    , icono_(iconoMotorIa(motor))
    , alCerrar_(std::move(alCerrar)) {
    setObjectName(QStringLiteral("appIaMotorBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(texto());

    anim_ = new QVariantAnimation(this);
    anim_->setStartValue(0.0);
    anim_->setEndValue(1.0);
    anim_->setDuration(msEntrada);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    espera_->setInterval(duracionMs);
    connect(espera_, &QTimer::timeout, this, &AppIaMotorBadgeVista::cerrarAnimado);

    // Watching the window lets the badge centre itself again whenever the window changes size.
    ventana->installEventFilter(this);
    acomodar();
    anim_->start();
    // The wait starts together with the entrance, so its 320 ms count within the duration. With
    // 2400 ms the exit begins at 2400 and ends about 220 ms later.
    espera_->start();
    // The badge never takes focus, so assistive technology is told about it through an alert.
    QAccessibleEvent aviso(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
}

// The timer and the animation are children, destroyed only in the base destructor, when this
// class's members are already gone. Silencing them here keeps their signals from reaching a
// half-destroyed object.
AppIaMotorBadgeVista::~AppIaMotorBadgeVista() {
    espera_->stop();
    anim_->disconnect(this);
}

QString AppIaMotorBadgeVista::texto() const {
    return prefijo_.isEmpty() ? etiqueta_ : prefijo_ + QLatin1Char(' ') + etiqueta_;
}

QSize AppIaMotorBadgeVista::sizeHint() const {
    const QFontMetrics fp(fuenteBadge(false));
    const QFontMetrics fe(fuenteBadge(true));
    // Room for the icon circle and its gaps, the two texts in their own weights and the right
    // padding. It has to agree with the positions used in paintEvent. The glow margin is then
    // added on every side, so the 36 px pill needs a widget 60 px high.
    const int ancho = 6 + 26 + 8 +
                      (prefijo_.isEmpty() ? 0 : fp.horizontalAdvance(prefijo_ + QLatin1Char(' '))) +
                      fe.horizontalAdvance(etiqueta_) + 14;
    return {ancho + 2 * sombra, alto + 2 * sombra};
}

void AppIaMotorBadgeVista::acomodar() {
    QWidget* v = parentWidget();
    if (!v) return;
    QSize s = sizeHint();
    s.setWidth(qMin(s.width(), v->width()));
    // The widget's top goes to 10 - 12 = -2, which leaves the visible pill 10 px below the
    // window's edge, since the glow margin is part of the widget.
    setGeometry((v->width() - s.width()) / 2, margenArriba - sombra, s.width(), s.height());
}

void AppIaMotorBadgeVista::cerrarAnimado() {
    if (cerrando_) return;
    cerrando_ = true;
    anim_->stop();
    anim_->setDuration(msSalidaInsignia);
    anim_->setEasingCurve(QEasingCurve::InCubic);
    // Starts from the current value, so a close during the entrance fades from where it was
    // instead of jumping to full opacity.
    anim_->setStartValue(t_);
    anim_->setEndValue(0.0);
    // Connected only now, so that the end of the entrance does not count as a close. cerrando_
    // ensures that it is connected just once.
    connect(anim_, &QVariantAnimation::finished, this, [this] {
        // The member is emptied before the call, so the function cannot run twice.
        if (alCerrar_) std::exchange(alCerrar_, nullptr)();
    });
    anim_->start();
}

bool AppIaMotorBadgeVista::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == parentWidget() && evento->type() == QEvent::Resize) acomodar();
    // False lets the window go on handling its own event.
    return false;
}

void AppIaMotorBadgeVista::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(qBound(0.0, t_, 1.0));
    const QRectF pildora = QRectF(rect()).adjusted(sombra, sombra, -sombra, -sombra);
    // Baja desde el 35 % de su alto y crece de 0.92 a 1.
    const qreal escala = 0.92 + 0.08 * t_;
    // The origin moves to the pill's centre so that the scale grows from there, and the last
    // translate undoes the move. At t_ = 0 the pill sits 0.35 × 36 = 12.6 px higher; at t_ = 1 the
    // transform is the identity.
    p.translate(pildora.center().x(), pildora.center().y() - (1.0 - t_) * 0.35 * pildora.height());
    p.scale(escala, escala);
    p.translate(-pildora.center());

    const qreal radio = pildora.height() / 2;
    // The glow is a set of outlines drawn from the outside in, with an alpha that grows with the
    // square of f: 0 at i = 10 and about 0.18 at i = 1. The 2 px downward shift makes the
    // outermost one reach 12 px below the pill, exactly the margin.
    for (int i = sombra - 2; i >= 1; --i) {
        const qreal f = 1.0 - qreal(i) / (sombra - 2);
        p.setPen(QPen(estilos_kit::conAlfa(acento_, 0.22 * f * f), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pildora.adjusted(-i, -i + 2, i, i + 2), radio + i, radio + i);
    }
    QPainterPath forma;
    forma.addRoundedRect(pildora, radio, radio);
    p.fillPath(forma, QColor(0x11, 0x18, 0x22, 240));
    p.setPen(QPen(estilos_kit::conAlfa(acento_, 0.85), 1.2));
    p.drawPath(forma);

    const QRectF circulo(pildora.left() + 5, pildora.top() + 5, pildora.height() - 10, pildora.height() - 10);
    p.setPen(Qt::NoPen);
    p.setBrush(estilos_kit::conAlfa(acento_, 0.28));
    p.drawEllipse(circulo);
    iconoMaterial(icono_, acento_.lighter(125), 16).paint(&p, circulo.adjusted(5, 5, -5, -5).toRect());

    qreal x = circulo.right() + 8;
    if (!prefijo_.isEmpty()) {
        const QFont f = fuenteBadge(false);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 184));
        const QString t = prefijo_ + QLatin1Char(' ');
        p.drawText(QRectF(x, pildora.top(), 1000, pildora.height()), Qt::AlignVCenter | Qt::AlignLeft, t);
        x += QFontMetricsF(f).horizontalAdvance(t);
    }
    p.setFont(fuenteBadge(true));
    p.setPen(Qt::white);
    // The rectangle ends at the pill's right edge, so a label that does not fit in a narrow window
    // is cut there.
    p.drawText(QRectF(x, pildora.top(), pildora.right() - x, pildora.height()),
               Qt::AlignVCenter | Qt::AlignLeft, etiqueta_);
}

} // namespace nuvra
