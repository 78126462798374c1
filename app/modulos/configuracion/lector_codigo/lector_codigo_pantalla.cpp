/*
 * Lets the user choose how the device reads codes and try a reading. The button starts a coroutine
 * that waits for the capture dialog; a non-empty result goes to mostrarLectura, which shows the
 * raw text and how CodigoEscaneado splits it. The page can be closed during that wait, so the path
 * from click to result holds it through a QPointer and checks it again before use.
 */
#include "modulos/configuracion/lector_codigo/lector_codigo_pantalla.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/escaner/selector_lector_codigo.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "routes/app_pages.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace nuvra {

namespace {

QLabel* textoLector(const QString& t, const char* estilo, const QString& nombre = {}) {
    return piezas_configuracion::texto(t, estilo, nombre);
}

// Lee con el diálogo de captura y, si la página sigue ahí, muestra lo leído. Cancelar o
// aceptar en blanco no cambia el resultado anterior.
// a mano: el diálogo de captura no se cierra con la página; lo que se lea después ya no se muestra.
QCoro::Task<> leerDePrueba(QPointer<LectorCodigoPantalla> pagina, std::function<void(const QString&)> mostrar) {
    // The parameters arrive by value because a coroutine keeps its own copies across the wait;
    // references to the caller's temporaries would dangle. The title is a local for the same
    // reason: it lives until the reading ends.
    const QString titulo = QStringLiteral("Probar lectura");
    auto lectura = LectorCodigoService::leer(pagina, titulo);
    const std::optional<QString> leido = co_await std::move(lectura);
    // The page is tested after the wait, since it may have been destroyed meanwhile. The optional
    // is tested before its text is looked at.
    if (!pagina || !leido || leido->isEmpty()) co_return;
    mostrar(*leido);
}

} // namespace

QString LectorCodigoPantalla::interpretacion(const QString& leido) {
    const PartesCodigoEscaneado p = CodigoEscaneado::partir(leido);
    // The QR case goes first because a QR can also carry a clave, and the next branch would then
    // drop its name. A missing part shows as "-": a QR with only the name Tornillo reads "QR de
    // etiqueta · nombre: Tornillo · clave: -".
    if (p.esQr)
        return QStringLiteral("QR de etiqueta · nombre: ") + p.nombre.value_or(QStringLiteral("-")) +
               QStringLiteral(" · clave: ") + p.clave.value_or(QStringLiteral("-"));
    if (p.clave) return QStringLiteral("Código de barras / clave: ") + *p.clave;
    return QStringLiteral("Texto (se buscaría por nombre)");
}

LectorCodigoPantalla::LectorCodigoPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lectorCodigoPantalla"));
    auto* barraApp = new AppTituloAppbar(QStringLiteral("Lector de código"));

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    auto* tarjetaSelector = new QFrame;
    tarjetaSelector->setObjectName(QStringLiteral("tarjetaSelectorLector"));
    tarjetaSelector->setProperty("tarjeta", true);
    auto* cs = new QVBoxLayout(tarjetaSelector);
    cs->setContentsMargins(16, 12, 16, 12);
    cs->addWidget(new SelectorLectorCodigo);
    col->addWidget(tarjetaSelector);

    probar_ = new QPushButton(QStringLiteral("Probar lectura"));
    probar_->setObjectName(QStringLiteral("probarLectura"));
    probar_->setProperty("tipo", QStringLiteral("lleno"));
    probar_->setAutoDefault(false);
    probar_->setCursor(Qt::PointingHandCursor);
    // The icon is drawn in a fixed color, so it has to be made again when the theme changes. The
    // first call paints it for the current theme.
    auto pintarIcono = [this] {
        probar_->setIcon(iconoMaterial(QStringLiteral("qr_code_scanner"), AppTheme::actual().colores.onPrimary, 18));
    };
    pintarIcono();
    alCambiarTema(this, pintarIcono);
    col->addWidget(probar_);
    connect(probar_, &QPushButton::clicked, this, &LectorCodigoPantalla::probarLectura_);

    resultado_ = new QFrame;
    resultado_->setObjectName(QStringLiteral("resultadoLectura"));
    resultado_->setProperty("tarjeta", true);
    auto* cr = new QVBoxLayout(resultado_);
    cr->setContentsMargins(16, 12, 16, 12);
    cr->setSpacing(4);
    cr->addWidget(textoLector(QStringLiteral("Texto leído"), "tituloPequeno"));
    textoLeido_ = textoLector(QString(), "cuerpoMediano", QStringLiteral("textoLeido"));
    // Lets the user select and copy the text that was read, by mouse or keyboard.
    textoLeido_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    cr->addWidget(textoLeido_);
    cr->addSpacing(8);
    cr->addWidget(textoLector(QStringLiteral("Interpretación"), "tituloPequeno"));
    interpretacion_ = textoLector(QString(), "cuerpoMediano", QStringLiteral("interpretacionLectura"));
    cr->addWidget(interpretacion_);
    // Stays hidden until mostrarLectura has something to show, so the empty labels are not seen.
    resultado_->hide();
    col->addWidget(resultado_);
    col->addStretch(1);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableLector"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport. This matters because the horizontal bar is
    // off, and anything wider could not be reached.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(contenido);
    auto* cuerpo = new AppResponsivePageBody(
        QStringLiteral("Lector de código de barras"),
        QStringLiteral("Elige si este dispositivo lee con la cámara o con el láser del PDA."), desplazable, 920, true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barraApp);
    raiz->addWidget(cuerpo, 1);
}

void LectorCodigoPantalla::probarLectura_() {
    QPointer<LectorCodigoPantalla> yo(this);
    // The callback captures the QPointer and not this, so it does nothing if the page no longer
    // exists when it runs.
    lanzar(leerDePrueba(yo, [yo](const QString& t) {
               if (yo) yo->mostrarLectura(t);
           }),
           QStringLiteral("Lector de código"));
}

// Each reading replaces the previous one. The text and its interpretation come from the same
// string, so they cannot disagree.
void LectorCodigoPantalla::mostrarLectura(const QString& leido) {
    ultima_ = leido;
    textoLeido_->setText(leido);
    interpretacion_->setText(interpretacion(leido));
    resultado_->show();
}

} // namespace nuvra

// The factory builds a new page on each call, so a page opened again starts without the earlier
// result.
NUVRA_RUTA(lector_codigo, QStringLiteral("/lector-codigo"), [] { return new ::nuvra::LectorCodigoPantalla; })
