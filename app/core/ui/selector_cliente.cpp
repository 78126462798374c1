#include "core/ui/selector_cliente.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/chip_dato_copiable.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "services/api_cliente_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

SelectorCliente::AltaRapida& altaRapidaGlobal() {
    static SelectorCliente::AltaRapida a;
    return a;
}

QLabel* texto(const QString& t, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// La insignia redonda con las iniciales.
class BadgeIniciales : public QLabel {
public:
    explicit BadgeIniciales(const QString& iniciales)
        : QLabel(iniciales) {
        setObjectName(QStringLiteral("iniciales"));
        setAlignment(Qt::AlignCenter);
        setFixedSize(32, 32);
        const auto& t = AppTheme::actual();
        setStyleSheet(
            QStringLiteral("QLabel { border-radius: 16px; background: %1; color: %2; font-weight: 600; }")
                .arg(estilos_kit::css(t.colores.primaryContainer),
                     estilos_kit::css(t.colores.onPrimaryContainer)));
    }
};

class TarjetaCliente : public QFrame {
public:
    TarjetaCliente(const Cliente& c, std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("tarjetaCliente"));
        setProperty("tarjeta", true);
        setCursor(Qt::PointingHandCursor);
        const QString mostrado =
            c.aliasCliente.trimmed().isEmpty() ? c.nombreCliente : c.aliasCliente.trimmed();
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(14, 12, 10, 12);
        fila->setSpacing(10);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(6);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        chips->addWidget(new BadgeIniciales(detalle_selector_cliente::inicialesCliente(mostrado)));
        auto* id = new MetaChip(QStringLiteral("sell"),
                                QStringLiteral("ID ") + QString::number(c.idCliente.value_or(0)), false);
        id->setObjectName(QStringLiteral("chipId"));
        chips->addWidget(id);
        if (const auto fiscal = c.nombreFiscalSiDifiere(); fiscal && !fiscal->trimmed().isEmpty()) {
            auto* f = new MetaChip(QStringLiteral("receipt"), *fiscal, true);
            f->setObjectName(QStringLiteral("chipFiscal"));
            chips->addWidget(f, 1);
        }
        chips->addStretch(1);
        auto* nombre = new TextoLineas(mostrado);
        nombre->setObjectName(QStringLiteral("nombre"));
        QFont fuente = AppTheme::actual().fuente(RolTexto::tituloMediano);
        fuente.setWeight(QFont::Bold);
        nombre->setFont(fuente);
        nombre->setLineasMaximas(3);
        columna->addLayout(chips);
        columna->addWidget(nombre);
        fila->addLayout(columna, 1);
        auto* chevron = new BotonIcono(QStringLiteral("chevron_right"), {}, QStringLiteral("chevron"));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(chevron);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) {
            auto f = alTocar_; // la tarjeta puede borrarse al elegir
            f();
            return;
        }
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> alTocar_;
};

} // namespace

namespace detalle_selector_cliente {

QString inicialesCliente(const QString& nombre) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList piezas = nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (piezas.isEmpty()) return QStringLiteral("?");
    if (piezas.size() == 1) return piezas.first().left(2).toUpper();
    return (piezas.at(0).left(1) + piezas.at(1).left(1)).toUpper();
}

QString lineaConteo(int n, const QString& busqueda) {
    const bool hayBusqueda = !busqueda.trimmed().isEmpty();
    if (n == 0) return hayBusqueda ? QStringLiteral("Sin coincidencias") : QStringLiteral("Sin clientes");
    QString s = QString::number(n) + QStringLiteral(" cliente");
    if (n != 1) s += u's';
    if (hayBusqueda) s += QStringLiteral(" encontrados");
    return s;
}

} // namespace detalle_selector_cliente

void SelectorCliente::fijarAltaRapida(AltaRapida alta) {
    altaRapidaGlobal() = std::move(alta);
}
bool SelectorCliente::hayAltaRapida() {
    return bool(altaRapidaGlobal());
}

int SelectorCliente::altoDialogo(int altoVentana) {
    return qBound(420, qRound(altoVentana * 0.85), 720);
}

QList<Cliente> SelectorCliente::filtrar(const QList<Cliente>& clientes, const QString& texto) {
    const QString q = texto.trimmed().toLower();
    if (q.isEmpty()) return clientes;
    QList<Cliente> r;
    for (const auto& c : clientes) {
        if (c.nombreCliente.toLower().contains(q) || c.aliasCliente.toLower().contains(q) ||
            QString::number(c.idCliente.value_or(0)).contains(q))
            r << c;
    }
    return r;
}

QCoro::Task<QList<Cliente>> SelectorCliente::cargarCatalogo(Cargador cargarClientes) {
    if (cargarClientes) co_return co_await cargarClientes();
    auto* conexion = buscarSiExiste<ConnectivityService>();
    auto* db = buscarSiExiste<OfflineDb>();
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    if (conexion && db && !conexion->online.value() && db->abierta() && cache) {
        const QList<Json> filas = co_await cache->listarClientesCache();
        QList<Cliente> lista;
        lista.reserve(filas.size());
        for (const auto& f : filas)
            lista << Cliente::fromJson(f);
        co_return lista;
    }
    if (auto* api = buscarSiExiste<ApiClienteService>()) co_return co_await api->obtenerClientes(false);
    co_return QList<Cliente>{};
}

QCoro::Task<std::optional<Cliente>> SelectorCliente::mostrarBottomSheet(Cargador cargarClientes,
                                                                        QWidget* context) {
    Opciones op;
    op.cargarClientes = std::move(cargarClientes);
    co_return co_await mostrarDialogo(context, op);
}

QCoro::Task<std::optional<Cliente>> SelectorCliente::mostrarDialogo(QWidget* context, Opciones opciones) {
    QPointer<QWidget> vista = context;
    const bool conVista = context != nullptr;
    QList<Cliente> clientes;
    bool fallo = false;
    try {
        clientes = co_await cargarCatalogo(opciones.cargarClientes);
    } catch (...) {
        fallo = true;
    }
    if (conVista && (!vista || !contextoMontado(vista))) co_return std::nullopt;
    if (fallo) {
        if (conVista)
            AppSnackbar::desdeContexto(vista, QStringLiteral("No se pudo cargar la lista de clientes"),
                                       QStringLiteral("Cliente"));
        else
            AppSnackbar::banner(QStringLiteral("Cliente"),
                                QStringLiteral("No se pudo cargar la lista de clientes"));
        co_return std::nullopt;
    }
    QWidget* ventana = ventanaParaOverlay(vista);
    if (!ventana) co_return std::nullopt;
    const bool alta = opciones.permitirAltaRapida && hayAltaRapida();

    if (ventana->width() >= kAnchoDialogo) {
        const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogo(ventana, clientes, opciones));
        co_return detalle::comoOpcional<Cliente>(r);
    }

    const auto inicial = opciones.textoBusquedaInicial;
    AppModalPantallaCompleta::Opciones<Cliente> op;
    op.context = vista;
    co_return co_await AppModalPantallaCompleta::mostrar<Cliente>(
        [clientes, inicial, alta](PaginaModal& pagina) -> QWidget* {
            QPointer<PaginaModal> p = &pagina;
            return new SelectorClienteCuerpo(clientes, inicial, alta, [p](const Cliente& c) {
                if (p) p->cerrarCon(c);
            });
        },
        opciones.titulo, op);
}

DialogoTarjeta* SelectorCliente::crearDialogo(QWidget* ventana, const QList<Cliente>& clientes,
                                              const Opciones& opciones) {
    const bool alta = opciones.permitirAltaRapida && hayAltaRapida();
    auto* d = new DialogoTarjeta(ventana, 560);
    d->setObjectName(QStringLiteral("selectorCliente"));
    d->tarjeta()->setFixedHeight(altoDialogo(ventana ? ventana->height() : 640));
    d->columna()->setContentsMargins(0, 0, 0, 0);
    d->columna()->setSpacing(0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(8, 8, 16, 4);
    barra->setSpacing(8);
    auto* cerrar =
        new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"), QStringLiteral("cerrar"));
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(cerrar, &QToolButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    barra->addWidget(cerrar);
    barra->addWidget(texto(opciones.titulo, "tituloGrande", QStringLiteral("tituloSelector")), 1);
    d->columna()->addLayout(barra);
    d->columna()->addWidget(new SelectorClienteCuerpo(clientes, opciones.textoBusquedaInicial, alta,
                                                      [dp](const Cliente& c) {
                                                          if (dp) dp->cerrarCon(c);
                                                      }),
                            1);
    return d;
}

SelectorClienteCuerpo::SelectorClienteCuerpo(QList<Cliente> clientes,
                                             const std::optional<QString>& textoInicial, bool permitirAlta,
                                             std::function<void(const Cliente&)> alElegir, QWidget* parent)
    : QWidget(parent)
    , clientes_(std::move(clientes))
    , permitirAlta_(permitirAlta)
    , alElegir_(std::move(alElegir)) {
    setObjectName(QStringLiteral("selectorClienteCuerpo"));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("busqueda");
    op.pista = QStringLiteral("Buscar por alias, nombre o id");
    op.iconoInicio = QStringLiteral("search");
    op.autofocus = false;
    op.compacto = true;
    busqueda_ = new AppTextfieldRedondeado(op);
    busqueda_->setTexto(textoInicial.value_or(QString()).trimmed());

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(8);
    arriba->addWidget(busqueda_, 1);
    if (permitirAlta_) {
        const auto& t = AppTheme::actual();
        alta_ = new QToolButton;
        alta_->setObjectName(QStringLiteral("altaRapida"));
        alta_->setToolTip(QStringLiteral("Agregar cliente"));
        alta_->setFixedSize(44, 44);
        alta_->setIconSize(QSize(22, 22));
        alta_->setIcon(iconoMaterial(QStringLiteral("person_add"), t.colores.onSecondaryContainer, 22));
        alta_->setStyleSheet(estilos_kit::botonTonal(t, 12, 0));
        giro_ = new IndicadorCircular(18, 2, alta_);
        giro_->move((44 - 18) / 2, (44 - 18) / 2);
        giro_->hide();
        connect(alta_, &QToolButton::clicked, this,
                [this] { lanzar(altaRapida(this), QStringLiteral("Cliente")); });
        arriba->addWidget(alta_);
    }

    conteo_ = texto({}, "etiquetaMediana", QStringLiteral("conteo"));

    lista_ = new QWidget;
    columnaLista_ = new QVBoxLayout(lista_);
    columnaLista_->setContentsMargins(0, 0, 0, 0);
    columnaLista_->setSpacing(8);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("listaClientes"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(lista_);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 8, 16, 16);
    columna->setSpacing(10);
    columna->addLayout(arriba);
    columna->addWidget(conteo_);
    columna->addWidget(desplazable, 1);

    QObject::connect(busqueda_->lineaEdicion(), &QLineEdit::textChanged, this, [this] { refiltrar(); });
    refiltrar();
}

void SelectorClienteCuerpo::refiltrar() {
    filtrados_ = SelectorCliente::filtrar(clientes_, busqueda_->texto());
    conteo_->setText(detalle_selector_cliente::lineaConteo(int(filtrados_.size()), busqueda_->texto()));
    dibujarLista();
}

void SelectorClienteCuerpo::dibujarLista() {
    while (auto* item = columnaLista_->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (filtrados_.isEmpty()) {
        const bool sinClientes = clientes_.isEmpty();
        auto* vacio = new QWidget;
        vacio->setObjectName(QStringLiteral("estadoVacio"));
        auto* c = new QVBoxLayout(vacio);
        c->setContentsMargins(16, 32, 16, 16);
        c->setSpacing(8);
        const auto& t = AppTheme::actual();
        auto* icono = new QLabel;
        icono->setFixedSize(72, 72);
        icono->setAlignment(Qt::AlignCenter);
        icono->setStyleSheet(QStringLiteral("QLabel { border-radius: 36px; background: %1; }")
                                 .arg(estilos_kit::css(t.colores.surfaceContainerHigh)));
        icono->setPixmap(
            iconoMaterial(sinClientes ? QStringLiteral("person_off") : QStringLiteral("search_off"),
                          t.colores.onSurfaceVariant, 36)
                .pixmap(36, 36));
        c->addWidget(icono, 0, Qt::AlignHCenter);
        auto* titulo = texto(sinClientes ? QStringLiteral("Aún no hay clientes")
                                         : QStringLiteral("No encontramos coincidencias"),
                             "tituloMediano", QStringLiteral("vacioTitulo"));
        titulo->setAlignment(Qt::AlignCenter);
        auto* detalle =
            texto(sinClientes ? QStringLiteral("Crea el primero para usarlo en ventas y hojas de trabajo.")
                              : QStringLiteral("Prueba otro alias, nombre o ID."),
                  "cuerpoMediano", QStringLiteral("vacioDetalle"));
        detalle->setAlignment(Qt::AlignCenter);
        c->addWidget(titulo);
        c->addWidget(detalle);
        if (sinClientes && permitirAlta_) {
            auto* agregar = new QPushButton(QStringLiteral("Agregar cliente"));
            agregar->setObjectName(QStringLiteral("agregarCliente"));
            agregar->setIcon(iconoMaterial(QStringLiteral("person_add"), t.colores.primary, 18));
            agregar->setEnabled(!ocupado_);
            connect(agregar, &QPushButton::clicked, this,
                    [this] { lanzar(altaRapida(this), QStringLiteral("Cliente")); });
            c->addWidget(agregar, 0, Qt::AlignHCenter);
        }
        columnaLista_->addWidget(vacio);
        columnaLista_->addStretch(1);
        return;
    }
    for (const auto& cliente : filtrados_) {
        QPointer<SelectorClienteCuerpo> self = this;
        columnaLista_->addWidget(new TarjetaCliente(cliente, [self, cliente] {
            if (self && self->alElegir_) self->alElegir_(cliente);
        }));
    }
    columnaLista_->addStretch(1);
}

void SelectorClienteCuerpo::ponerOcupado(bool ocupado) {
    ocupado_ = ocupado;
    if (alta_) {
        alta_->setEnabled(!ocupado);
        const auto& t = AppTheme::actual();
        alta_->setIcon(ocupado
                           ? QIcon()
                           : iconoMaterial(QStringLiteral("person_add"), t.colores.onSecondaryContainer, 22));
        giro_->setVisible(ocupado);
    }
    if (auto* b = findChild<QPushButton*>(QStringLiteral("agregarCliente"))) b->setEnabled(!ocupado);
}

QCoro::Task<> SelectorClienteCuerpo::altaRapida(QPointer<SelectorClienteCuerpo> self) {
    if (!self || self->ocupado_ || !self->permitirAlta_) co_return;
    auto alta = altaRapidaGlobal();
    if (!alta) co_return;
    self->ponerOcupado(true);
    const QString nombre = self->busqueda_->texto().trimmed();
    std::optional<Cliente> creado;
    try {
        creado = co_await alta(self, nombre);
    } catch (...) {
        // La página de alta avisa sus propios errores; el selector sigue abierto.
    }
    if (!self) co_return;
    self->ponerOcupado(false);
    if (creado && self->alElegir_) self->alElegir_(*creado);
}

} // namespace nuvra
