#include "modulos/sincronizacion/sincronizacion_pantalla.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/vigia_tema.h"
#include "core/update/app_update_service.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/sincronizacion/sincronizacion_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantalla = QStringLiteral("Sincronizacion");

const EsquemaColores& colores() {
    return AppTheme::actual().colores;
}

QColor terciario() {
    const QColor t = colores().tertiary;
    return t.isValid() ? t : colores().secondary;
}

QLabel* etiqueta(const QString& texto, const QString& nombre = {}, RolTexto rol = RolTexto::cuerpoMediano,
                 std::optional<QColor> color = std::nullopt) {
    auto* l = new QLabel(texto);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    if (color) l->setStyleSheet(QStringLiteral("color: %1;").arg(color->name(QColor::HexArgb)));
    return l;
}

QLabel* seccion(const QString& texto) {
    auto* l = etiqueta(texto, {}, RolTexto::tituloMediano);
    l->setStyleSheet(QStringLiteral("font-weight: 700; margin-top: 12px;"));
    return l;
}

QFrame* tarjeta(const QString& nombre, QVBoxLayout*& capa) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    capa = new QVBoxLayout(t);
    capa->setContentsMargins(16, 12, 16, 12);
    capa->setSpacing(8);
    return t;
}

// Icono, título y subtítulo, como una fila de lista.
QWidget* filaEstado(const QString& icono, const QColor& colorIcono, const QString& titulo,
                    const QString& subtitulo, const QString& nombre,
                    std::optional<QColor> colorSubtitulo = std::nullopt) {
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* i = new QLabel;
    i->setFixedSize(28, 28);
    i->setPixmap(iconoMaterial(icono, colorIcono, 28).pixmap(28, 28));
    i->setObjectName(QStringLiteral("icono_") + nombre);
    i->setProperty("icono", icono);
    h->addWidget(i, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiqueta(titulo, QStringLiteral("titulo_") + nombre, RolTexto::tituloPequeno));
    if (!subtitulo.isEmpty())
        textos->addWidget(etiqueta(subtitulo, QStringLiteral("subtitulo_") + nombre, RolTexto::cuerpoPequeno,
                                   colorSubtitulo));
    h->addLayout(textos, 1);
    return fila;
}

QPushButton* botonTexto(const QString& texto, const QString& icono, const QString& nombre,
                        std::function<void()> accion, bool habilitado = true) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", "texto");
    if (!icono.isEmpty()) b->setIcon(iconoMaterial(icono, colores().primary, 18));
    b->setEnabled(habilitado);
    QObject::connect(b, &QPushButton::clicked, b, [accion = std::move(accion)] { accion(); });
    return b;
}

QProgressBar* barraIndeterminada() {
    auto* p = new QProgressBar;
    p->setRange(0, 0);
    p->setTextVisible(false);
    p->setFixedHeight(4);
    return p;
}

QWidget* divisor() {
    auto* d = new QFrame;
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

QString valor(const Json& o, const char* k, const QString& siFalta = {}) {
    const Json* v = json::campo(o, k);
    if (!v || v->is_null()) return siFalta;
    return json::textoDe(*v);
}

QString conflictosTexto(const OutboxItem& fila, bool revision) {
    QStringList partes;
    for (const Json& c : fila.conflictos()) {
        const QString campo = valor(c, "campo");
        if (revision) {
            partes << campo + (valor(c, "ganador") == u"dispositivo" ? QStringLiteral(": ganó este equipo")
                                                                     : QStringLiteral(": ganó el servidor"));
        } else {
            partes << campo + QStringLiteral(": servidor ") + valor(c, "valorServidor");
        }
    }
    return partes.join(QStringLiteral(" · "));
}

// El botón de la tarjeta: sin forzar, y si al final no hay nada que instalar se dice por qué.
QCoro::Task<> buscarEInstalar(QPointer<AppUpdateService> u) {
    if (!u) co_return;
    co_await u->comprobarYOfrecerSiCorresponde();
    if (!u || u->hayActualizacion.value()) co_return;
    const QString error = u->errorActualizacion.value().value_or(QString()).trimmed();
    AppSnackbar::banner(QStringLiteral("Actualización"),
                        !error.isEmpty() ? error : QStringLiteral("Ya tienes la última versión"));
}

// Todo sale de los observables del servicio, que la parte reactiva vigila al leerlos aquí.
void construirTarjetaActualizacion(AppUpdateService& u, QVBoxLayout* v) {
    const auto& col = colores();
    const bool hay = u.hayActualizacion.value();
    const bool predescargando = u.predescargando.value();
    const bool comprobando = u.comprobando.value();
    const bool lista = u.predescargaLista.value();
    const double progreso = u.progresoDescarga.value();
    const QString error = u.errorActualizacion.value().value_or(QString()).trimmed();
    const QString instalada =
        u.versionInstalada.value().isEmpty() ? QStringLiteral("—") : u.versionInstalada.value();
    QString disponible = u.versionDisponible.value();
    if (disponible.isEmpty()) disponible = comprobando ? QStringLiteral("Consultando…") : QStringLiteral("—");

    const QString icono = !error.isEmpty() ? QStringLiteral("error")
                          : !hay           ? QStringLiteral("check_circle")
                                           : QStringLiteral("system_update");
    const QColor colorIcono = !error.isEmpty() ? col.error : !hay ? col.onSurfaceVariant : col.primary;
    QString titulo;
    if (predescargando) {
        titulo = QStringLiteral("Nueva versión: predescargando");
    } else if (lista) {
        titulo = QStringLiteral("Predescarga lista — se actualizará la app");
    } else if (!error.isEmpty()) {
        titulo = hay ? QStringLiteral("Nueva versión: no se pudo actualizar")
                     : QStringLiteral("No se pudo comprobar la actualización");
    } else if (hay) {
        titulo = QStringLiteral("Nueva versión disponible");
    } else if (comprobando) {
        titulo = QStringLiteral("Comprobando…");
    } else {
        titulo = QStringLiteral("App al día");
    }
    const QString subtitulo = !error.isEmpty() ? error + QStringLiteral("\nInstalada: ") + instalada +
                                                     QStringLiteral(" · Disponible: ") + disponible
                                               : QStringLiteral("Instalada: ") + instalada +
                                                     QStringLiteral("\nDisponible: ") + disponible;
    v->addWidget(filaEstado(icono, colorIcono, titulo, subtitulo, QStringLiteral("actualizacion"),
                            !error.isEmpty() ? std::optional<QColor>(col.error) : std::nullopt));

    if (predescargando) {
        auto* barra = barraIndeterminada();
        barra->setObjectName(QStringLiteral("barraPredescarga"));
        if (progreso > 0 && progreso < 1) {
            barra->setRange(0, 1000);
            barra->setValue(qRound(progreso * 1000));
        }
        v->addWidget(barra);
        v->addWidget(etiqueta(progreso > 0 ? QStringLiteral("Predescargando… %1%").arg(qRound(progreso * 100))
                                           : QStringLiteral("Predescargando…"),
                              QStringLiteral("avancePredescarga"), RolTexto::cuerpoPequeno));
    }

    const QString texto = !hay             ? QStringLiteral("Buscar e instalar si hay nueva")
                          : lista          ? QStringLiteral("Instalar ahora")
                          : predescargando ? QStringLiteral("Predescargando…")
                                           : QStringLiteral("Actualizar ahora");
    const bool ocupado = comprobando || predescargando;
    QPointer<AppUpdateService> servicio(&u);
    auto* b = new AppButtonPrimary(
        texto, [servicio] { lanzar(buscarEInstalar(servicio), AppUpdateService::fuente); },
        QStringLiteral("botonActualizarApp"), ocupado);
    b->setEnabled(!ocupado);
    v->addWidget(b);
}

} // namespace

SincronizacionPantalla::SincronizacionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscarSiExiste<SincronizacionController>()) {
    setObjectName(QStringLiteral("sincronizacionPantalla"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(new AppTituloAppbar(QStringLiteral("Sincronización"), this));

    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    contenido_ = new QWidget;
    lista_ = new QVBoxLayout(contenido_);
    lista_->setContentsMargins(16, 16, 16, 16);
    lista_->setSpacing(8);
    desplazable->setWidget(contenido_);
    capa->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Nube ↔ dispositivo"),
            QStringLiteral("Sube lo pendiente del celular al servidor, descarga el catálogo (artículos y "
                           "clientes) para usarlo sin internet, y actualiza el catálogo SAT de facturación "
                           "en el servidor."),
            desplazable, 920, true),
        1);

    // Todo sale de los observables: cada cambio vuelve a dibujar la columna.
    parteReactiva(this, [this] { construir_(); });
    alCambiarTema(this, [this] { construir_(); });
}

void SincronizacionPantalla::construir_() {
    while (QLayoutItem* item = lista_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!c_) return;
    SincronizacionController* c = c_;
    const auto& col = colores();
    const QColor apagado = col.onSurfaceVariant;

    auto* conectividad = buscarSiExiste<ConnectivityService>();
    auto* pull = buscarSiExiste<OfflineCachePullService>();
    const bool local = c->disponibleLocal();
    const bool online = !conectividad || conectividad->online.value();
    const OfflineSyncEstado estado = conectividad ? conectividad->estado.value() : OfflineSyncEstado::idle;
    const QString ultimoError = conectividad ? conectividad->ultimoError.value() : QString();
    const bool descargando = pull && pull->descargando.value();
    const bool ocupado = c->trabajando.value() || estado == OfflineSyncEstado::sincronizando || descargando;
    QPointer<SincronizacionController> ctl(c);
    const auto accion = [ctl](QCoro::Task<> (SincronizacionController::*f)()) {
        return [ctl, f] {
            if (ctl) lanzar((ctl.data()->*f)(), kOrigenPantalla);
        };
    };

    // 1. Red.
    {
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaRed"), v);
        const QString sub = !local ? QStringLiteral("Cola local deshabilitada en esta plataforma")
                            : !online
                                ? QStringLiteral("Puedes seguir trabajando offline; sincroniza al reconectar")
                                : QStringLiteral("Listo para subir y descargar");
        v->addWidget(filaEstado(online ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off"),
                                online ? col.primary : terciario(),
                                online ? QStringLiteral("En línea") : QStringLiteral("Sin internet"), sub,
                                QStringLiteral("red")));
        lista_->addWidget(t);
    }

    // 2. Actualización de la app.
    {
        lista_->addWidget(seccion(QStringLiteral("Actualización de la app")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaActualizacion"), v);
        if (AppUpdateService* u = c->appUpdate()) {
            construirTarjetaActualizacion(*u, v);
        } else {
            v->addWidget(filaEstado(QStringLiteral("system_update_alt"), apagado,
                                    QStringLiteral("Solo en Android y Windows"),
                                    QStringLiteral("La actualización in-app no aplica en esta plataforma"),
                                    QStringLiteral("actualizacion")));
        }
        lista_->addWidget(t);
    }

    // 3. Catálogo SAT.
    {
        lista_->addWidget(seccion(QStringLiteral("Catálogo SAT (facturación)")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaSat"), v);
        const bool trabajandoSat = c->actualizandoSat.value() || c->consultandoSat.value();
        const bool fallo = c->errorSat.value() && !c->errorSat.value()->isEmpty();
        const auto& e = c->estadoSat.value();
        const bool vacio = e && e->activosProdServ < 1;
        const QString icono = fallo           ? QStringLiteral("error")
                              : trabajandoSat ? QStringLiteral("sync")
                                              : QStringLiteral("receipt_long");
        const QColor color = fallo ? col.error : trabajandoSat ? col.primary : vacio ? terciario() : apagado;
        v->addWidget(filaEstado(icono, color, c->etiquetaEstadoSat(), c->subtituloEstadoSat(),
                                QStringLiteral("sat"),
                                fallo ? std::optional<QColor>(col.error) : std::nullopt));
        if (trabajandoSat) {
            v->addWidget(barraIndeterminada());
            v->addWidget(etiqueta(c->actualizandoSat.value()
                                      ? QStringLiteral("Descargando e importando catálogo completo…")
                                      : QStringLiteral("Consultando estado…"),
                                  {}, RolTexto::cuerpoPequeno));
        }
        if (c->esAdmin.value()) {
            auto* b = new AppButtonPrimary(trabajandoSat ? QStringLiteral("Actualizando…")
                                                         : QStringLiteral("Actualizar catálogo SAT ahora"),
                                           accion(&SincronizacionController::actualizarCatalogoSat),
                                           QStringLiteral("botonActualizarSat"), trabajandoSat);
            b->setEnabled(!trabajandoSat);
            v->addWidget(b);
        } else {
            v->addWidget(
                etiqueta(QStringLiteral("Solo un administrador puede disparar la actualización. La sync "
                                        "automática del servidor corre el día %1 de cada mes.")
                             .arg(e ? e->diaMes : 1),
                         QStringLiteral("avisoSoloAdminSat"), RolTexto::cuerpoPequeno, apagado));
        }
        v->addWidget(botonTexto(QStringLiteral("Consultar estado"), QStringLiteral("refresh"),
                                QStringLiteral("botonConsultarSat"),
                                accion(&SincronizacionController::refrescarEstadoSat), !trabajandoSat),
                     0, Qt::AlignLeft);
        lista_->addWidget(t);
    }

    // 4. Lo local.
    if (!local) {
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaSinLocal"), v);
        v->addWidget(
            etiqueta(QStringLiteral("Sincronización local no disponible en esta plataforma (p. ej. web). Usa "
                                    "la app móvil para cola offline.")));
        lista_->addWidget(t);
    } else {
        // Subida.
        lista_->addWidget(seccion(QStringLiteral("Dispositivo → nube")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaSubida"), v);
            const bool error = estado == OfflineSyncEstado::error;
            const QString icono = estado == OfflineSyncEstado::sincronizando ? QStringLiteral("upload")
                                  : error                                    ? QStringLiteral("error")
                                                                             : QStringLiteral("cloud_upload");
            const QColor color = estado == OfflineSyncEstado::sincronizando ? col.primary
                                 : error                                    ? col.error
                                                                            : apagado;
            const QString sub =
                error && !ultimoError.isEmpty()
                    ? ultimoError
                    : QStringLiteral("Ventas, cobros, inventario, caja, clientes y productos");
            v->addWidget(filaEstado(icono, color, c->etiquetaEstadoSubida(), sub, QStringLiteral("subida"),
                                    error ? std::optional<QColor>(col.error) : std::nullopt));
            const auto cola = c->colaPendiente.value();
            if (!cola.isEmpty()) {
                v->addWidget(divisor());
                v->addWidget(etiqueta(QStringLiteral("Cola (máx. 10)"), {}, RolTexto::etiquetaMediana));
                for (const auto& fila : cola) {
                    const QString err = fila.error.value_or(QString());
                    QString linea = QStringLiteral("• ") + fila.descripcion();
                    if (!err.isEmpty()) linea += QStringLiteral(": ") + err;
                    v->addWidget(etiqueta(linea, QStringLiteral("filaCola"), RolTexto::cuerpoPequeno,
                                          err.isEmpty() ? apagado : col.error));
                }
            }
            lista_->addWidget(t);
        }
        // Bajada.
        lista_->addWidget(seccion(QStringLiteral("Nube → dispositivo")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaDescarga"), v);
            const QString err = pull ? pull->ultimoError.value().value_or(QString()) : QString();
            const QString icono = descargando      ? QStringLiteral("download")
                                  : !err.isEmpty() ? QStringLiteral("error")
                                                   : QStringLiteral("cloud_download");
            const QColor color = !err.isEmpty() ? col.error : descargando ? col.primary : apagado;
            const QString sub = !err.isEmpty() ? err
                                               : QStringLiteral("En cache: %1 artículos, %2 clientes")
                                                     .arg(pull ? pull->articulosEnCache.value() : 0)
                                                     .arg(pull ? pull->clientesEnCache.value() : 0);
            v->addWidget(filaEstado(icono, color, c->etiquetaEstadoDescarga(), sub,
                                    QStringLiteral("descarga"),
                                    err.isEmpty() ? std::nullopt : std::optional<QColor>(col.error)));
            lista_->addWidget(t);
        }
        // Acciones.
        lista_->addWidget(seccion(QStringLiteral("Acciones")));
        {
            auto* todo = new AppButtonPrimary(QStringLiteral("Sincronizar todo"),
                                              accion(&SincronizacionController::sincronizarTodo),
                                              QStringLiteral("botonSincronizarTodo"), ocupado);
            auto* bajar = new AppButtonSecondary(QStringLiteral("Descargar de la nube"),
                                                 accion(&SincronizacionController::descargar),
                                                 QStringLiteral("botonDescargar"), ocupado);
            auto* subir = new AppButtonSecondary(QStringLiteral("Subir pendientes"),
                                                 accion(&SincronizacionController::subir),
                                                 QStringLiteral("botonSubir"), ocupado);
            for (auto* b : {static_cast<AppButtonPrimary*>(todo), static_cast<AppButtonPrimary*>(bajar),
                            static_cast<AppButtonPrimary*>(subir)}) {
                b->setEnabled(!ocupado);
                lista_->addWidget(b);
            }
            lista_->addWidget(botonTexto(QStringLiteral("Actualizar estado"), QStringLiteral("refresh"),
                                         QStringLiteral("botonActualizarEstado"),
                                         accion(&SincronizacionController::refrescar), !ocupado),
                              0, Qt::AlignLeft);
        }
        // Rechazadas.
        const auto conflictos = c->conflictos.value();
        if (!conflictos.isEmpty()) {
            lista_->addWidget(seccion(QStringLiteral("Rechazadas por el servidor")));
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaConflictos"), v);
            for (const auto& fila : conflictos) {
                QStringList lineas;
                if (fila.error && !fila.error->isEmpty()) lineas << *fila.error;
                const QString campos = conflictosTexto(fila, false);
                if (!campos.isEmpty()) lineas << campos;
                lineas << QStringLiteral("Intentos: %1").arg(fila.intentos);
                auto* renglon = new QWidget;
                renglon->setObjectName(QStringLiteral("filaConflicto"));
                auto* h = new QHBoxLayout(renglon);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(filaEstado(QStringLiteral("warning"), col.error, fila.descripcion(),
                                        lineas.join(u'\n'), QStringLiteral("conflicto"), col.error),
                             1);
                auto* reintentar = new BotonIcono(QStringLiteral("replay"), QStringLiteral("Reintentar"),
                                                  QStringLiteral("reintentarConflicto"), renglon);
                auto* descartar = new BotonIcono(QStringLiteral("delete"), QStringLiteral("Descartar"),
                                                 QStringLiteral("descartarConflicto"), renglon);
                QObject::connect(reintentar, &QToolButton::clicked, renglon, [ctl, fila] {
                    if (ctl) lanzar(ctl->reintentarConflicto(fila), kOrigenPantalla);
                });
                QObject::connect(descartar, &QToolButton::clicked, renglon, [ctl, fila] {
                    if (ctl) lanzar(ctl->descartarConflicto(fila), kOrigenPantalla);
                });
                h->addWidget(reintentar);
                h->addSpacing(4);
                h->addWidget(descartar);
                v->addWidget(renglon);
            }
            lista_->addWidget(t);
        }
        // Subidas con aviso.
        const auto revision = c->paraRevision.value();
        if (!revision.isEmpty()) {
            lista_->addWidget(seccion(QStringLiteral("Subidas con aviso")));
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaRevision"), v);
            for (const auto& fila : revision) {
                QStringList lineas;
                const QString err = fila.error.value_or(QString()).trimmed();
                if (!err.isEmpty()) lineas << err;
                const QString campos = conflictosTexto(fila, true);
                if (!campos.isEmpty()) lineas << campos;
                v->addWidget(filaEstado(QStringLiteral("flag"), terciario(), fila.descripcion(),
                                        lineas.join(u'\n'), QStringLiteral("revision")));
            }
            lista_->addWidget(t);
        }
        // Respaldo.
        lista_->addWidget(seccion(QStringLiteral("Respaldo de la cola")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaRespaldo"), v);
            v->addWidget(
                etiqueta(QStringLiteral("Exporta lo que aún no sube (JSON) antes de reinstalar o cambiar de "
                                        "equipo. Lo ya subido se limpia solo a los 30 días."),
                         {}, RolTexto::cuerpoPequeno));
            v->addWidget(new AppButtonSecondary(QStringLiteral("Exportar cola sin subir"),
                                                accion(&SincronizacionController::exportarCola),
                                                QStringLiteral("botonExportarCola")));
            v->addWidget(botonTexto(QStringLiteral("Limpiar lo ya subido (más de 7 días)"),
                                    QStringLiteral("cleaning_services"),
                                    QStringLiteral("botonLimpiarSubidas"),
                                    accion(&SincronizacionController::purgarSincronizadas)),
                         0, Qt::AlignLeft);
            lista_->addWidget(t);
        }
    }

    // 5. Equipos, solo para administradores.
    if (c->esAdmin.value()) {
        lista_->addWidget(seccion(QStringLiteral("Dispositivos (administrador)")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaDispositivos"), v);
        const bool cargando = c->cargandoDispositivos.value();
        if (cargando) v->addWidget(barraIndeterminada());
        const QString err = c->errorDispositivos.value().value_or(QString());
        if (!err.isEmpty())
            v->addWidget(
                etiqueta(err, QStringLiteral("errorDispositivos"), RolTexto::cuerpoPequeno, col.error));
        const auto equipos = c->dispositivos.value();
        if (equipos.isEmpty() && !cargando)
            v->addWidget(etiqueta(QStringLiteral("Sin dispositivos registrados aún"),
                                  QStringLiteral("sinDispositivos")));
        for (const auto& d : equipos) {
            const QString titulo =
                (valor(d, "nombreUsuario") + QStringLiteral(" · ") + valor(d, "plataforma")).trimmed();
            const QString sub =
                QStringLiteral("App ") + valor(d, "versionApp", QStringLiteral("—")) +
                QStringLiteral(" · última sync ") + valor(d, "ultimaSync", QStringLiteral("—")) +
                QStringLiteral("\nPendientes: ") + valor(d, "pendientesReportados", QStringLiteral("0")) +
                QStringLiteral(" · errores último lote: ") +
                valor(d, "erroresUltimoLote", QStringLiteral("0"));
            v->addWidget(
                filaEstado(QStringLiteral("devices"), apagado, titulo, sub, QStringLiteral("dispositivo")));
        }
        const auto ventas = c->ventasParaRevision.value();
        if (!ventas.isEmpty()) {
            v->addWidget(divisor());
            v->addWidget(
                etiqueta(QStringLiteral("Ventas offline para revisar"), {}, RolTexto::etiquetaMediana));
            for (const auto& venta : ventas) {
                auto* renglon = new QWidget;
                auto* h = new QHBoxLayout(renglon);
                h->setContentsMargins(0, 0, 0, 0);
                const QString folio = valor(venta, "folio");
                h->addWidget(filaEstado(QStringLiteral("flag"), terciario(),
                                        QStringLiteral("Folio ") +
                                            (folio.isEmpty() ? valor(venta, "idVenta") : folio) +
                                            QStringLiteral(" · ") + valor(venta, "nombreCliente"),
                                        valor(venta, "motivoRevision") + QStringLiteral("\nTotal: ") +
                                            valor(venta, "total"),
                                        QStringLiteral("ventaRevision")),
                             1);
                h->addWidget(botonTexto(QStringLiteral("Revisada"), {}, QStringLiteral("botonVentaRevisada"),
                                        [ctl, venta] {
                                            if (ctl) lanzar(ctl->marcarVentaRevisada(venta), kOrigenPantalla);
                                        }));
                v->addWidget(renglon);
            }
        }
        const auto problemas = c->operacionesConProblema.value();
        if (!problemas.isEmpty()) {
            v->addWidget(divisor());
            v->addWidget(etiqueta(QStringLiteral("Operaciones con error o conflicto (servidor)"), {},
                                  RolTexto::etiquetaMediana));
            for (qsizetype i = 0; i < problemas.size() && i < 30; ++i) {
                const Json& p = problemas.at(i);
                QString linea =
                    QStringLiteral("• ") + valor(p, "tipo") + QStringLiteral(" · ") + valor(p, "estado");
                const QString e = valor(p, "error");
                if (!e.isEmpty()) linea += QStringLiteral(": ") + e;
                v->addWidget(etiqueta(linea, QStringLiteral("filaProblema"), RolTexto::cuerpoPequeno));
            }
        }
        v->addWidget(botonTexto(QStringLiteral("Actualizar panel"), QStringLiteral("refresh"),
                                QStringLiteral("botonActualizarPanel"),
                                accion(&SincronizacionController::cargarPanelDispositivos), !cargando),
                     0, Qt::AlignLeft);
        lista_->addWidget(t);
    }
    lista_->addStretch(1);
}

} // namespace nuvra
