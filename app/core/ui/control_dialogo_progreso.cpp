#include "core/ui/control_dialogo_progreso.h"

#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/resultado.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace detalle {
std::weak_ptr<ControlDialogoProgreso>& controlCargaCompartido() {
    static std::weak_ptr<ControlDialogoProgreso> compartido;
    return compartido;
}
} // namespace detalle

CapaProgreso::CapaProgreso(bool conCancelar, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("capaProgreso"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* tarjeta = new QFrame(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaProgreso"));
    tarjeta->setProperty("dialogo", true);
    tarjeta->setFixedWidth(300);

    indicador_ = new IndicadorCircular(44, 4, tarjeta);
    indicador_->setObjectName(QStringLiteral("indicador"));
    mensaje_ = new TextoLineas({}, tarjeta);
    mensaje_->setObjectName(QStringLiteral("mensaje"));
    mensaje_->setLineasMaximas(3);
    mensaje_->setAlineacion(Qt::AlignHCenter);
    mensaje_->setAltoLinea(1.35);
    mensaje_->setFont(AppTheme::actual().fuente(RolTexto::cuerpoGrande));

    auto* columna = new QVBoxLayout;
    columna->setContentsMargins(24, 28, 24, 24);
    columna->setSpacing(16);
    columna->addWidget(indicador_, 0, Qt::AlignHCenter);
    columna->addWidget(mensaje_);

    auto* rejilla = new QGridLayout(tarjeta);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->addLayout(columna, 0, 0);
    if (conCancelar) {
        cancelar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cancelar"),
                                   QStringLiteral("cancelar"), tarjeta, 18);
        cancelar_->setFixedSize(32, 32);
        rejilla->addWidget(cancelar_, 0, 0, Qt::AlignTop | Qt::AlignRight);
        rejilla->setContentsMargins(0, 6, 6, 0);
        columna->setContentsMargins(24, 22, 18, 24);
        connect(cancelar_, &QToolButton::clicked, this, &CapaProgreso::cancelar);
    }

    auto* centro = new QVBoxLayout(this);
    centro->setContentsMargins(24, 24, 24, 24);
    centro->addStretch(1);
    centrarTarjetaEnCapa(centro, tarjeta);
    centro->addStretch(1);
    ponerValor(0);
}

void CapaProgreso::ponerValor(int valor) {
    valor_ = qBound(0, valor, 100);
    indicador_->setValor(valor_ > 0 ? std::optional<double>(valor_ / 100.0) : std::nullopt);
    if (cancelar_) cancelar_->setVisible(valor_ < 100);
}

void CapaProgreso::ponerTexto(const QString& texto) {
    mensaje_->setTexto(texto);
    mensaje_->setVisible(!texto.isEmpty());
}

void CapaProgreso::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

DialogoProgreso::DialogoProgreso(QWidget* ventana, bool conCancelar, std::function<void()> alCancelar)
    : DialogoKit(ventana, true)
    , alCancelar_(std::move(alCancelar)) {
    setObjectName(QStringLiteral("dialogoProgreso"));
    capa_ = new CapaProgreso(conCancelar, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(capa_);
    connect(capa_, &CapaProgreso::cancelar, this, [this] {
        // Primero desaparece el diálogo; la tarea sigue hasta su siguiente verificación.
        auto cancelarLuego = alCancelar_;
        cerrarCon({});
        if (cancelarLuego) cancelarLuego();
    });
}

void DialogoProgreso::ponerValor(int valor) {
    capa_->ponerValor(valor);
    if (valor >= 100) {
        QTimer::singleShot(100, this, [this] { cerrarCon({}); });
    }
}

void DialogoProgreso::ponerTexto(const QString& texto) {
    capa_->ponerTexto(texto);
    setAccessibleName(texto);
}

void DialogoProgreso::closeEvent(QCloseEvent* evento) {
    // Ni el sistema ni el usuario lo cierran: solo su control o la cancelación.
    if (estado()->terminado)
        evento->accept();
    else
        evento->ignore();
}

ControlDialogoProgreso::~ControlDialogoProgreso() {
    cerrarAhora_();
}

int ControlDialogoProgreso::valor_(double fraccion) {
    const int v = int(std::lround(qBound(0.0, fraccion, 1.0) * 100.0));
    if (v < 0) return 0;
    return v >= 100 ? 99 : v;
}

QString ControlDialogoProgreso::texto_() const {
    const auto p = progreso.value();
    if (p && *p > 0)
        return mensaje.value() + QLatin1Char('\n') + QString::number(std::lround(*p * 100.0)) +
               QStringLiteral(" %");
    return mensaje.value();
}

QCoro::Task<> ControlDialogoProgreso::mostrar(QString texto, OpcionesMostrar opciones) {
    cerrarAhora_();
    cancelado_ = false;
    if (cancelacionHttp_->cancelada()) cancelacionHttp_ = std::make_shared<CancelacionHttp>();
    mensaje = texto;
    progreso = opciones.progresoInicial;
    QWidget* ventana = ventanaParaOverlay(opciones.context);
    if (!ventana) co_return;
    auto* d = new DialogoProgreso(ventana, opciones.mostrarCancelar, [this, c = cancelacionHttp_] {
        cancelado_ = true;
        c->cancelar();
    });
    d->ponerTexto(texto_());
    if (opciones.progresoInicial) d->ponerValor(valor_(*opciones.progresoInicial));
    dialogo_ = d;
    // Se borra solo al cerrarse, sea por este control o por la cancelación.
    QObject::connect(d, &QDialog::finished, d, &QObject::deleteLater);
    d->show();
    d->raise();
    co_return;
}

void ControlDialogoProgreso::actualizar(const QString& texto, std::optional<double> fraccion) {
    mensaje = texto;
    if (fraccion) progreso = qBound(0.0, *fraccion, 1.0);
    if (!dialogo_) return;
    if (const auto p = progreso.value()) dialogo_->ponerValor(valor_(*p));
    dialogo_->ponerTexto(texto_());
}

QCoro::Task<> ControlDialogoProgreso::cerrar() {
    cerrarAhora_();
    co_return;
}

void ControlDialogoProgreso::cerrarAhora_() {
    QPointer<DialogoProgreso> d = dialogo_;
    dialogo_ = nullptr;
    if (!d) return;
    const auto cierre = intentarAhora([&] {
        if (!d->estado()->terminado) d->cerrarCon({});
    });
    ignorarFallo(cierre, "cerrar el diálogo es lo último de la carga: no cambia lo que la carga ya hizo");
}

bool ControlDialogoProgreso::estaAbierto() const {
    return dialogo_ && !dialogo_->estado()->terminado;
}

void ControlDialogoProgreso::verificarNoCancelado() const {
    if (cancelado_) throw OperacionCanceladaPorUsuario();
}

} // namespace nuvra
