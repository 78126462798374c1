#include "core/tareas_pendientes/abanico_tareas_pendientes.h"

#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

QString iconoDeTipo(const QString& tipo) {
    if (tipo == u"agregar_articulo") return QStringLiteral("inventory_2");
    if (tipo == u"ingreso_mercancia") return QStringLiteral("local_shipping");
    if (tipo == u"reportes_dinero") return QStringLiteral("trending_up");
    if (tipo == u"ruta_apilada") return QStringLiteral("web_asset");
    return QStringLiteral("layers");
}

// Una tarjeta que se toca entera.
class TarjetaPendiente : public QFrame {
public:
    std::function<void()> alTocar;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar) {
            alTocar();
            return;
        }
        QFrame::mouseReleaseEvent(e);
    }
};

} // namespace

QString haceCuantoTareaPendiente(qint64 actualizadoEnMs, qint64 ahoraMs) {
    if (actualizadoEnMs < 1) return {};
    const qint64 segundos = (ahoraMs - actualizadoEnMs) / 1000;
    if (segundos < 60) return QStringLiteral("Ahora");
    const qint64 minutos = segundos / 60;
    if (minutos < 60) return QStringLiteral("Hace %1 min").arg(minutos);
    const qint64 horas = minutos / 60;
    if (horas >= 24) return QStringLiteral("Hace %1 d").arg(horas / 24);
    return QStringLiteral("Hace %1 h").arg(horas);
}

HojaTareasPendientes::HojaTareasPendientes(QWidget* ventana)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("hojaTareasPendientes"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addStretch(1);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("panelTareasPendientes"));
    panel_->setProperty("dialogo", true);
    auto* columna = new QVBoxLayout(panel_);
    columna->setContentsMargins(16, 8, 16, 16);
    columna->setSpacing(8);

    auto* asa = new QFrame(panel_);
    asa->setFixedSize(36, 4);
    asa->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                           .arg(AppTheme::actual().colores.outlineVariant.name()));
    columna->addWidget(asa, 0, Qt::AlignHCenter);

    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Pantallas en segundo plano"), panel_);
    titulo->setObjectName(QStringLiteral("tituloHojaPendientes"));
    titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloGrande));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titulo->setWordWrap(true);
    cabecera->addWidget(titulo, 1);
    auto* cerrarTodo = new QPushButton(QStringLiteral("Cerrar todo"), panel_);
    cerrarTodo->setObjectName(QStringLiteral("cerrarTodoPendientes"));
    cerrarTodo->setProperty("tipo", "texto");
    cerrarTodo->setFlat(true);
    cerrarTodo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cerrarTodo, &QPushButton::clicked, this, [this] {
        lanzar(ShellNavSegura::descartarTodasConConfirmacion(this), QStringLiteral("Pendientes"));
    });
    cerrarTodo_ = cerrarTodo;
    cabecera->addWidget(cerrarTodo);
    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                                  QStringLiteral("cerrarHojaPendientes"), panel_);
    connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    auto* desplazable = new QScrollArea(panel_);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("listaTareasPendientes"));
    lista_ = new QVBoxLayout(cuerpo);
    lista_->setContentsMargins(0, 0, 0, 0);
    lista_->setSpacing(8);
    desplazable->setWidget(cuerpo);
    columna->addWidget(desplazable, 1);
    capa->addWidget(panel_);

    // La lista y el botón siguen al servicio: descartar una tarjeta la quita al momento.
    parteReactiva(this, [this] { construirCuerpo_(); });
    alCambiarTema(this, [this] { construirCuerpo_(); });
}

void HojaTareasPendientes::construirCuerpo_() {
    while (QLayoutItem* item = lista_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    auto* servicio = buscarSiExiste<TareasPendientesService>();
    const QList<TareaPendiente> tareas = servicio ? servicio->tareas.value() : QList<TareaPendiente>{};
    cerrarTodo_->setVisible(!tareas.isEmpty());
    if (tareas.isEmpty()) {
        auto* vacio = new QLabel(QStringLiteral("No hay pantallas en segundo plano"));
        vacio->setObjectName(QStringLiteral("sinTareasPendientes"));
        vacio->setAlignment(Qt::AlignCenter);
        lista_->addWidget(vacio, 1);
        return;
    }
    const qint64 ahora = Reloj::actual().ahoraMs();
    for (const auto& t : tareas)
        lista_->addWidget(tarjeta_(t, ahora));
    lista_->addStretch(1);
}

QWidget* HojaTareasPendientes::tarjeta_(const TareaPendiente& t, qint64 ahoraMs) {
    const auto& colores = AppTheme::actual().colores;
    auto* tarjeta = new TarjetaPendiente;
    tarjeta->setObjectName(QStringLiteral("tarjetaPendiente"));
    tarjeta->setProperty("tarjeta", true);
    tarjeta->setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(12, 8, 4, 8);
    fila->setSpacing(12);

    auto* insignia = new QLabel(tarjeta);
    insignia->setFixedSize(40, 40);
    insignia->setAlignment(Qt::AlignCenter);
    insignia->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(colores.primaryContainer.name()));
    insignia->setPixmap(iconoMaterial(iconoDeTipo(t.tipo), colores.onPrimaryContainer, 22).pixmap(22, 22));
    fila->addWidget(insignia);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    // Una línea cada uno, cortada con «…» al ancho que tenga la tarjeta.
    const QString edad = haceCuantoTareaPendiente(t.actualizadoEnMs, ahoraMs);
    const QString segunda = edad.isEmpty() ? t.subtitulo : t.subtitulo + QStringLiteral(" · ") + edad;
    auto* titulo = new TextoLineas(t.titulo, tarjeta);
    titulo->setObjectName(QStringLiteral("tituloPendiente"));
    titulo->setLineasMaximas(1);
    titulo->setEstilo(AppTheme::actual().fuente(RolTexto::tituloPequeno), colores.onSurface);
    auto* subtitulo = new TextoLineas(segunda, tarjeta);
    subtitulo->setObjectName(QStringLiteral("subtituloPendiente"));
    subtitulo->setLineasMaximas(1);
    subtitulo->setEstilo(AppTheme::actual().fuente(RolTexto::cuerpoPequeno), colores.onSurfaceVariant);
    textos->addWidget(titulo);
    textos->addWidget(subtitulo);
    fila->addLayout(textos, 1);

    auto* descartar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Descartar"),
                                     QStringLiteral("descartarPendiente"), tarjeta);
    QPointer<HojaTareasPendientes> hoja(this);
    connect(descartar, &QToolButton::clicked, this, [hoja, t] {
        lanzar(ShellNavSegura::descartarConConfirmacion(hoja, t), QStringLiteral("Pendientes"));
    });
    fila->addWidget(descartar);

    tarjeta->alTocar = [hoja, t] {
        if (hoja) hoja->cerrarCon({});
        lanzar(ShellNavSegura::retomar(t), QStringLiteral("Pendientes"));
    };
    return tarjeta;
}

void HojaTareasPendientes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor velo = AppTheme::actual().colores.scrim;
    velo.setAlpha(110);
    p.fillRect(rect(), velo);
}

void HojaTareasPendientes::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    panel_->setFixedHeight(static_cast<int>(height() * 0.82));
}

void HojaTareasPendientes::mousePressEvent(QMouseEvent* evento) {
    // Un toque en el velo, fuera del panel, cierra la hoja como cualquier hoja modal.
    if (!panel_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

QCoro::Task<> mostrarAbanicoTareasPendientes(QWidget* context) {
    if (!registrado<TareasPendientesService>()) co_return;
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    co_await DialogoKit::abrirYEsperar(new HojaTareasPendientes(ventana));
}

} // namespace nuvra
