#include "initial_binding.h"

#include "config/api_config.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/diagnostics/app_console_service.h"
#include "core/platform/notificador_local.h"
#include "core/gps/instalar_geovia_nuvra.h"
#include "core/impresion/bluetooth_ticket_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_ready_service.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "core/permissions/app_permission_service.h"
#include "core/settings/app_settings_service.h"
#include "core/update/app_update_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/realtime/monitoreo_ws_client.h"
#include "marco/aplicacion.h"
#include "marco/errores_globales.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/registro.h"
#include "modulos/ahorros/services/ahorros_notificaciones_service.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/crm/agenda/crm_agenda_form.h"
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"
#include "modulos/crm/services/crm_agenda_sync_helper.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"
#include "modulos/flota/pdf_flota_hoja_service.h"
#include "modulos/monitoreo/monitoreo_en_linea_notificacion.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "models/config_whatsapp.h"
#include "modulos/articulos/services/articulos_compatibles_service.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/proveedores/pedidos/hojas/agregar_articulo_a_pedido_sheet.h"
#include "modulos/articulos/compatibles/articulos_compatibles_seccion.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/services/articulo_compartir_service.h"
#include "modulos/articulos/link_web/link_web_articulo.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/deudas/services/deudas_notificaciones_service.h"
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/share_ticket_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "services/api_ahorros_service.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_link_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_departamento_service.h"
#include "services/api_email_service.h"
#include "services/api_empresa_service.h"
#include "services/api_etiquetas_cable_service.h"
#include "services/api_flota_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_kit_service.h"
#include "services/api_licencia_service.h"
#include "services/api_mercadopago_service.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_precarga_compra_service.h"
#include "services/api_precarga_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_reinversion_service.h"
#include "services/api_reportes_service.h"
#include "services/api_sat_catalogo_service.h"
#include "services/api_sistema_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/api_sync_service.h"
#include "services/api_usuarios_service.h"
#include "services/api_ventas_service.h"
#include "services/api_whatsapp_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/enlace_clientes_sync.h"

#include <QTimer>

namespace nuvra {

namespace {

// La capa sin conexión se levanta cuando la ventana ya se pintó; cada paso espera al
// anterior. Una base que no abre deja el programa solo en línea: los repositorios responden "nada
// guardado" y los pasos siguientes corren igual.
QCoro::Task<> arrancarCapaOffline() {
    // La clave de los secretos que sí se guardan (cifrados) antes de que algo pueda encolarse.
    co_await CifradoLocal::cargarClave(AlmacenSeguro::actual());
    auto& db = buscar<OfflineDb>();
    co_await db.init();
    // Una base que quedó cerrada (el disco lleno, otro programa la tenía) y abre sola más
    // tarde: lo guardado se cuenta y sube sin reiniciar.
    QObject::connect(&db, &OfflineDb::reabiertaPorReintento, &db, [] {
        if (auto* motor = buscarSiExiste<SyncEngine>())
            lanzar(motor->sincronizarAhora(), QStringLiteral("Sync"));
        if (auto* outbox = buscarSiExiste<OutboxRepository>())
            lanzar(outbox->refrescarPendientes(), QStringLiteral("Offline"));
    });
    auto tarea = buscar<ConnectivityService>().init();
    co_await std::move(tarea);
    auto tarea2 = buscar<OutboxRepository>().refrescarPendientes();
    co_await std::move(tarea2);
    auto tarea3 = buscar<SyncEngine>().init();
    co_await std::move(tarea3);
    buscar<OfflineReadyService>().marcarListo();
    purgarCacheHttpOffline();
}

} // namespace

// Registro de los servicios del proceso. El orden es fijo y cuenta: un servicio que en su
// constructor o en su onInit busca a otro va después de él, y lo que se arranca aquí
// (lecturas de disco, restauración de sesión, la cola sin conexión) se lanza sin
// esperar; lo que la primera pantalla no necesita para dibujarse (el llavero con la sesión
// guardada, la caché de imágenes, la revisión de actualizaciones, la base local) arranca
// tras el primer fotograma, en ese mismo orden. La tabla numerada deja ver el lugar de cada
// servicio; cada uno se registra en su renglón.
void InitialBinding::dependencies() {
    auto& r = Registro::instancia();

    //  1 AppSettingsService: todas las preferencias con su valor de fábrica (tema claro).
    auto& ajustes = r.crear<AppSettingsService>();
    //  2 AppConsoleService: instala los ganchos globales de errores y carga su bitácora.
    r.crear<AppConsoleService>().instalarHooks();
    //  - Todo cliente del servidor que se cree desde aquí lleva la cola sin conexión como
    //    último interceptor; mientras la base local no abre, deja pasar todo.
    ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
    //  - Lee las preferencias guardadas sin esperar: en la siguiente vuelta del ciclo de
    //    eventos, así la ventana se dibuja de inmediato con los valores de fábrica y
    //    cambia (tema incluido) en cuanto las preferencias están leídas.
    QTimer::singleShot(0, &ajustes, [&ajustes] {
        try {
            ajustes.restaurarPreferencias();
        } catch (...) {
            reportarExcepcionPlataforma(std::current_exception(), QStringLiteral("Preferencias"));
        }
    });
    //  3 GpsCaptureLogService: carga su índice y el día más nuevo tras el primer fotograma.
    auto& bitacoraGps = r.crear<GpsCaptureLogService>();
    AplicacionNuvra::trasPrimerFotograma(
        &bitacoraGps, [&bitacoraGps] { lanzar(bitacoraGps.init(), QStringLiteral("GPS")); });
    //  4 GpsDiaArchivoService: lista sus días y carga el de hoy tras el primer fotograma.
    auto& archivoGps = r.crear<GpsDiaArchivoService>();
    AplicacionNuvra::trasPrimerFotograma(&archivoGps,
                                         [&archivoGps] { lanzar(archivoGps.init(), QStringLiteral("GPS")); });
    //  5 AppPermissionService: sus banderas iniciales; pone los pasos que piden permisos.
    r.crear<AppPermissionService>();
    //  6 AuthTokenProvider: sin token y sin la marca de token leído.
    r.crear<AuthTokenProvider>();
    //  7 AuthSessionStore
    r.crear<AuthSessionStore>();
    //  8 AuthEstadoAppService
    r.crear<AuthEstadoAppService>();
    //  9 CapacidadesService: su onInit llena los ganchos de capacidades de la sesión.
    r.crear<CapacidadesService>();
    //  - instalarGeoviaNuvra(): la configuración de la biblioteca de GPS, que observa las
    //    capacidades de la fila 9 y muestra los avisos del monitoreo del equipo.
    MonitoreoEnLineaNotificacion::instalarAvisosEquipo();
    instalarGeoviaNuvra();
    // 10 ApiMonitoreoService
    r.crear<ApiMonitoreoService>();
    // 11 ApiFlotaService
    r.crear<ApiFlotaService>();
    // 12 MonitoreoWsClient: nunca se conecta en este equipo.
    r.crear<MonitoreoWsClient>();
    // 13 MonitoreoGpsService: con la captura apagada.
    r.crear<MonitoreoGpsService>();
    //  - Los ganchos de la sesión que usan la captura y la subida de fondo del GPS.
    enlazarServiciosGps();
    // 14 ApiClienteService
    r.crear<ApiClienteService>();
    // 15 ApiCrmService
    r.crear<ApiCrmService>();
    // 16 CrmAgendaNotificacionesService: la zona horaria del equipo y la bandeja; su init
    //    no se espera.
    {
        auto& avisos = r.crear<CrmAgendaNotificacionesService>(NotificadorLocal::actual());
        lanzar(avisos.init(), QStringLiteral("CrmAgendaNotificaciones"));
    }
    // 17 CrmAgendaCalendarioDispositivoService: sin calendario en este equipo.
    lanzar(r.crear<CrmAgendaCalendarioDispositivoService>().init(), QStringLiteral("CrmAgenda"));
    //  - Los ganchos de la sesión y las entradas de la agenda de los formularios del CRM.
    CrmAgendaSyncHelper::instalarGanchos();
    registrarFormularioCitaCrm();
    // 18 CrmTareasNotificacionesService
    lanzar(r.crear<CrmTareasNotificacionesService>(NotificadorLocal::actual()).init(), QStringLiteral("CrmTareas"));
    // 19 PdfHojaTrabajoService
    r.crear<PdfHojaTrabajoService>();
    // 20 PdfHistorialHojasClienteService
    r.crear<PdfHistorialHojasClienteService>();
    // 21 PdfEstadoCuentaClienteService
    r.crear<PdfEstadoCuentaClienteService>();
    // 22 PdfHistorialCintaArchivadaService
    r.crear<PdfHistorialCintaArchivadaService>();
    // 23 PdfFlotaHojaService
    r.crear<PdfFlotaHojaService>();
    // 24 ApiArticuloService
    r.crear<ApiArticuloService>();
    //  - El motor de compatibles en el enlace que usan la lista de artículos y el editor de
    //    ventas.
    instalarMotorCompatibles();
    //  - El formulario de alta como diálogo para el catálogo y el editor de ventas.
    instalarEnlacesFormularioArticulo();
    //  - La hoja "Agregar a pedido" del catálogo.
    instalarEnlacePedidoArticulos();
    //  - El carrusel de fotos y su visor para el panel de vista previa del catálogo.
    instalarEnlacesGaleriaArticulo();
    instalarEnlaceLinkWebArticulo();
    instalarEnlacesCompatiblesArticulo();
    // 25 CarritoLocalService: restaura el carrito guardado en la siguiente vuelta, ya con
    //    la empresa activa registrada.
    r.crear<CarritoLocalService>();
    // 26 ArticuloCompartirService
    r.crear<ArticuloCompartirService>();
    // 27 ApiDepartamentoService
    r.crear<ApiDepartamentoService>();
    // 28 ApiPrecargaService
    r.crear<ApiPrecargaService>();
    // 29 ApiKitService
    r.crear<ApiKitService>();
    // 30 ApiSatCatalogoService: sus cachés de claves viven lo que el proceso.
    r.crear<ApiSatCatalogoService>();
    // 31 ApiGrupoEtiquetaService
    r.crear<ApiGrupoEtiquetaService>();
    // 32 ApiCategoriaArticuloService
    r.crear<ApiCategoriaArticuloService>();
    // 33 ApiCategoriaCompatibleService
    r.crear<ApiCategoriaCompatibleService>();
    // 34 ApiGrupoCompatibilidadService
    r.crear<ApiGrupoCompatibilidadService>();
    // 35 ApiSubCategoriaArticuloService
    r.crear<ApiSubCategoriaArticuloService>();
    // 36 ApiSubGrupoService
    r.crear<ApiSubGrupoService>();
    // 37 ApiEmpresaService
    r.crear<ApiEmpresaService>();
    // 38 ApiWhatsappService
    r.crear<ApiWhatsappService>();
    //  - Los nombres de plantilla de WhatsApp de la instalación: la omisión de lo que se lea.
    ConfigWhatsapp::ponerPlantillasPredeterminadas(ApiConfig::plantillaBienvenidaPredeterminada(),
                                                   ApiConfig::plantillaConfirmacionPredeterminada());
    // 39 ApiEmailService
    r.crear<ApiEmailService>();
    ConfigEmail::ponerBaseUrlPredeterminada(ApiConfig::baseUrlEmailPredeterminada());
    // 40 ApiMercadoPagoService
    r.crear<ApiMercadoPagoService>();
    // 41 EmpresaContextoService: lee en el acto la empresa activa guardada, así las
    //    primeras peticiones ya llevan "X-Id-Empresa".
    r.crear<EmpresaContextoService>();
    // 42 ApiProveedorService
    r.crear<ApiProveedorService>();
    // 43 ApiPedidoProveedorService
    r.crear<ApiPedidoProveedorService>();
    // 44 ApiCuentasCxpService
    r.crear<ApiCuentasCxpService>();
    // 45 ApiArticuloLinkService
    r.crear<ApiArticuloLinkService>();
    // 46 DeudasNotificacionesService: con el notificador local que comparten todos los avisos.
    r.crear<DeudasNotificacionesService>(NotificadorLocal::actual()).iniciar();
    // 47 ApiAhorrosService
    r.crear<ApiAhorrosService>();
    // 48 ApiEtiquetasCableService
    r.crear<ApiEtiquetasCableService>();
    // 49 AhorrosNotificacionesService
    r.crear<AhorrosNotificacionesService>(NotificadorLocal::actual()).iniciar();
    // 50 ApiLicenciaService             51 ApiGarantiaComposturaService
    r.crear<ApiLicenciaService>();
    r.crear<ApiGarantiaComposturaService>();
    // 52 ApiIngresoMercanciaService
    r.crear<ApiIngresoMercanciaService>();
    // 53 ApiPrecargaCompraService
    r.crear<ApiPrecargaCompraService>();
    // 54 ArticuloIngresoRapidoService: lee los proveedores del cliente de la fila 42.
    r.crear<ArticuloIngresoRapidoService>();
    // 55 ApiVentasService: sin reembolsos sugeridos guardados.
    r.crear<ApiVentasService>();
    // 56 ApiSyncService
    r.crear<ApiSyncService>();
    // 57 ApiReinversionService
    r.crear<ApiReinversionService>();
    // 58 ApiReportesService
    r.crear<ApiReportesService>();
    // 59 ApiAlmacenService
    r.crear<ApiAlmacenService>();
    // 60 ApiSistemaService
    r.crear<ApiSistemaService>();
    // 61 ApiUsuariosService
    r.crear<ApiUsuariosService>();
    // 62 PdfInventarioArticulosService: con los ajustes.
    r.crear<PdfInventarioArticulosService>(r.buscar<AppSettingsService>());
    // 63 PdfTicketService: con sus dibujantes de cotización, ticket de rollo y carta.
    r.crear<PdfTicketService>();
    // 64 ShareTicketService
    r.crear<ShareTicketService>();
    // 65 BluetoothTicketService
    r.crear<BluetoothTicketService>(r.buscar<AppSettingsService>());
    // 66 AuthApiService
    r.crear<AuthApiService>();
    // 67 AuthRepository: luego restaura la sesión guardada, sin esperar. Lee el llavero del
    //    sistema: la pantalla de arranque espera ese resultado ya dibujada.
    auto& repositorioAuth = r.crear<AuthRepository>();
    AplicacionNuvra::trasPrimerFotograma(&repositorioAuth, [&repositorioAuth] {
        lanzar(repositorioAuth.restaurarSesionSiExiste(), QStringLiteral("Sesión"));
    });
    // 68 OfflineReadyService
    r.crear<OfflineReadyService>();
    // 69 OfflineDb: aún sin abrir; la abre el arranque de la capa sin conexión.
    r.crear<OfflineDb>();
    // 70 ConnectivityService
    r.crear<ConnectivityService>();
    // 71 OutboxRepository
    r.crear<OutboxRepository>();
    // 72 OfflineCacheRepository
    r.crear<OfflineCacheRepository>();
    // 73 OfflineOperacionesRepository
    r.crear<OfflineOperacionesRepository>();
    // 74 OfflineVentaRepository
    r.crear<OfflineVentaRepository>();
    // 75 OfflineArticuloRepository: su onInit pone en el motor el registro de las imágenes subidas.
    r.crear<OfflineArticuloRepository>();
    // 76 OfflineCachePullService: pone su paso del cambio de empresa.
    r.crear<OfflineCachePullService>();
    // 77 SyncEngine: quieto hasta que el arranque de la capa sin conexión lo inicia.
    r.crear<SyncEngine>();
    //  - Las llamadas a los clientes del servidor que usan el motor, la descarga del
    //    catálogo y los pasos de la sesión.
    enlazarClientesSync();
    // 78 ImagenArticuloCacheService: prepara su carpeta e índice sin esperar.
    auto& imagenes = r.crear<ImagenArticuloCacheService>();
    AplicacionNuvra::trasPrimerFotograma(&imagenes,
                                         [&imagenes] { lanzar(imagenes.init(), QStringLiteral("Offline")); });
    //  - generadorPdfCorreoVenta: el ticket de una venta ya subida, en Base64, para el correo
    //    que se guardó sin red.
    SyncEngine::ponerGeneradorPdfCorreoVenta([](qint64 idVenta, QString) -> QCoro::Task<QString> {
        auto& salida = VentaDocumentoSalidaService::asegurar();
        auto lectura = buscar<ApiVentasService>().obtenerTicket(idVenta);
        const VentaTicket ticket = co_await std::move(lectura);
        auto generacion = salida.generarPdfBytes(ticket);
        const QByteArray bytes = co_await std::move(generacion);
        co_return QString::fromLatin1(bytes.toBase64());
    });
    // 79 AppUpdateService: luego arranca su revisión periódica, sin esperar.
    auto& actualizaciones = r.crear<AppUpdateService>();
    AplicacionNuvra::trasPrimerFotograma(
        &actualizaciones, [&actualizaciones] { lanzar(actualizaciones.init(), AppUpdateService::fuente); });
    //  - Arranque de la capa sin conexión, sin esperar.
    AplicacionNuvra::trasPrimerFotograma(&buscar<OfflineDb>(),
                                         [] { lanzar(arrancarCapaOffline(), QStringLiteral("Offline")); });
}

} // namespace nuvra
