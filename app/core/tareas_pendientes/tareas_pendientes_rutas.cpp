#include "core/tareas_pendientes/tareas_pendientes_rutas.h"

#include <QHash>
#include <QStringList>

namespace nuvra {

namespace {

const QStringList& tabsShell() {
    static const QStringList t{QStringLiteral("/"), QStringLiteral("/menu-principal-ventas"),
                               QStringLiteral("/crear-venta"), QStringLiteral("/listar-articulos")};
    return t;
}

const QStringList& sinBarra() {
    static const QStringList t{QStringLiteral("/arranque"), QStringLiteral("/auth-usuarios"),
                               QStringLiteral("/consola-sistema")};
    return t;
}

const QStringList& clavesRecurso() {
    static const QStringList t{
        QStringLiteral("idArticulo"), QStringLiteral("idCliente"),   QStringLiteral("idProveedor"),
        QStringLiteral("idPedido"),   QStringLiteral("idVenta"),     QStringLiteral("idIngreso"),
        QStringLiteral("idDeuda"),    QStringLiteral("idAhorro"),    QStringLiteral("idServicio"),
        QStringLiteral("idConteo"),   QStringLiteral("idLicencia"),  QStringLiteral("idGarantia"),
        QStringLiteral("idUnidad"),   QStringLiteral("idDevolucion")};
    return t;
}

const QHash<QString, QString>& titulos() {
    static const QHash<QString, QString> t{
        {QStringLiteral("/configuracion"), QStringLiteral("Configuración")},
        {QStringLiteral("/sincronizacion"), QStringLiteral("Sincronización")},
        {QStringLiteral("/configuracion-impresora"), QStringLiteral("Impresora")},
        {QStringLiteral("/modulo-impresoras-bluetooth"), QStringLiteral("Impresoras Bluetooth")},
        {QStringLiteral("/etiquetas"), QStringLiteral("Etiquetas")},
        {QStringLiteral("/lector-codigo"), QStringLiteral("Lector de código")},
        {QStringLiteral("/gps-log"), QStringLiteral("GPS log")},
        {QStringLiteral("/perfil"), QStringLiteral("Perfil")},
        {QStringLiteral("/datos-empresa"), QStringLiteral("Datos de empresa")},
        {QStringLiteral("/menu-reportes"), QStringLiteral("Reportes")},
        {QStringLiteral("/reportes-dinero"), QStringLiteral("Dinero e IA")},
        {QStringLiteral("/administracion-usuarios"), QStringLiteral("Usuarios")},
        {QStringLiteral("/configuracion-whatsapp"), QStringLiteral("WhatsApp")},
        {QStringLiteral("/configuracion-email"), QStringLiteral("Correo")},
        {QStringLiteral("/configuracion-ia"), QStringLiteral("Configuración IA")},
        {QStringLiteral("/configuracion-mercadopago"), QStringLiteral("Mercado Pago")},
        {QStringLiteral("/conciliacion-mercadopago"), QStringLiteral("Conciliación MP")},
        {QStringLiteral("/menu-principal-clientes"), QStringLiteral("Clientes")},
        {QStringLiteral("/agregar-cliente"), QStringLiteral("Agregar cliente")},
        {QStringLiteral("/listar-clientes"), QStringLiteral("Listar clientes")},
        {QStringLiteral("/actualizar-cliente"), QStringLiteral("Actualizar cliente")},
        {QStringLiteral("/eliminar-cliente"), QStringLiteral("Eliminar cliente")},
        {QStringLiteral("/menu-principal-articulos"), QStringLiteral("Artículos")},
        {QStringLiteral("/agregar-articulo"), QStringLiteral("Agregar artículo")},
        {QStringLiteral("/detalle-articulo"), QStringLiteral("Detalle artículo")},
        {QStringLiteral("/departamentos-articulos"), QStringLiteral("Departamentos")},
        {QStringLiteral("/etiquetas-articulos"), QStringLiteral("Etiquetas artículos")},
        {QStringLiteral("/compatibilidad-articulos"), QStringLiteral("Compatibilidad")},
        {QStringLiteral("/precargas-ventas"), QStringLiteral("Precargas")},
        {QStringLiteral("/precarga-formulario"), QStringLiteral("Precarga")},
        {QStringLiteral("/kits-ventas"), QStringLiteral("Kits")},
        {QStringLiteral("/kit-formulario"), QStringLiteral("Kit")},
        {QStringLiteral("/abonos-venta"), QStringLiteral("Abonos")},
        {QStringLiteral("/cobranza"), QStringLiteral("Cobranza")},
        {QStringLiteral("/cobranza/abonar"), QStringLiteral("Abonar cobranza")},
        {QStringLiteral("/cobranza/cinta"), QStringLiteral("Cinta cobranza")},
        {QStringLiteral("/cobranza/cargos-auto"), QStringLiteral("Cargos automáticos")},
        {QStringLiteral("/historial-ventas"), QStringLiteral("Historial ventas")},
        {QStringLiteral("/historial-cortes"), QStringLiteral("Historial cortes")},
        {QStringLiteral("/mas-vendidos"), QStringLiteral("Más vendidos")},
        {QStringLiteral("/configuracion-ventas"), QStringLiteral("Config. ventas")},
        {QStringLiteral("/menu-principal-proveedores"), QStringLiteral("Proveedores")},
        {QStringLiteral("/agregar-proveedor"), QStringLiteral("Agregar proveedor")},
        {QStringLiteral("/listar-proveedores"), QStringLiteral("Listar proveedores")},
        {QStringLiteral("/actualizar-proveedor"), QStringLiteral("Actualizar proveedor")},
        {QStringLiteral("/eliminar-proveedor"), QStringLiteral("Eliminar proveedor")},
        {QStringLiteral("/deuda-proveedor"), QStringLiteral("Deuda proveedor")},
        {QStringLiteral("/ingreso-mercancia"), QStringLiteral("Ingreso mercancía")},
        {QStringLiteral("/historial-ingresos-mercancia"), QStringLiteral("Historial ingresos")},
        {QStringLiteral("/detalle-ingreso-mercancia"), QStringLiteral("Detalle ingreso")},
        {QStringLiteral("/pedidos-proveedor"), QStringLiteral("Pedidos proveedor")},
        {QStringLiteral("/pedido-proveedor-detalle"), QStringLiteral("Detalle pedido")},
        {QStringLiteral("/articulos-links"), QStringLiteral("Links artículos")},
        {QStringLiteral("/deudas"), QStringLiteral("Deudas")},
        {QStringLiteral("/deudas/cinta"), QStringLiteral("Cinta deudas")},
        {QStringLiteral("/ahorros"), QStringLiteral("Ahorros")},
        {QStringLiteral("/ahorros/cinta"), QStringLiteral("Cinta ahorros")},
        {QStringLiteral("/etiquetas-cable"), QStringLiteral("Etiquetas cable")},
        {QStringLiteral("/crm-expediente"), QStringLiteral("CRM expediente")},
        {QStringLiteral("/crm-agenda"), QStringLiteral("CRM agenda")},
        {QStringLiteral("/crm-servicio-detalle"), QStringLiteral("CRM servicio")},
        {QStringLiteral("/hojas-trabajo"), QStringLiteral("Hojas de trabajo")},
        {QStringLiteral("/crm-tareas"), QStringLiteral("CRM tareas")},
        {QStringLiteral("/crm-monitoreo"), QStringLiteral("CRM monitoreo")},
        {QStringLiteral("/sesiones-dispositivos"), QStringLiteral("Sesiones")},
        {QStringLiteral("/flota"), QStringLiteral("Flota")},
        {QStringLiteral("/menu-principal-licencias"), QStringLiteral("Licencias")},
        {QStringLiteral("/listar-licencias"), QStringLiteral("Listar licencias")},
        {QStringLiteral("/agregar-licencia"), QStringLiteral("Agregar licencia")},
        {QStringLiteral("/listar-garantias-composturas"), QStringLiteral("Garantías")},
        {QStringLiteral("/formulario-garantia-compostura"), QStringLiteral("Garantía / compostura")},
        {QStringLiteral("/menu-almacen"), QStringLiteral("Almacén")},
        {QStringLiteral("/almacen/kardex"), QStringLiteral("Kardex")},
        {QStringLiteral("/almacen/ajuste-stock"), QStringLiteral("Ajuste de stock")},
        {QStringLiteral("/almacen/conteos"), QStringLiteral("Conteos")},
        {QStringLiteral("/almacen/conteo-detalle"), QStringLiteral("Detalle conteo")},
        {QStringLiteral("/almacen/devoluciones"), QStringLiteral("Devoluciones")},
        {QStringLiteral("/almacen/devolucion-nueva"), QStringLiteral("Nueva devolución")},
        {QStringLiteral("/almacen/series"), QStringLiteral("Series")},
        {QStringLiteral("/almacen/reportes"), QStringLiteral("Reportes almacén")},
        {QStringLiteral("/panel-saldos-negocio"), QStringLiteral("Saldos del negocio")},
        {QStringLiteral("/lista-reinversion-compra"), QStringLiteral("Reinversión compra")},
    };
    return t;
}

// Solo los valores que el almacén sabe guardar y devolver igual.
bool esValorGuardable(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TareasPendientesRutas::normalizar(const QString& ruta) {
    const QString t = ruta.trimmed();
    const qsizetype q = t.indexOf(u'?');
    return q < 0 ? t : t.left(q);
}

bool TareasPendientesRutas::esTabShell(const QString& ruta) {
    const QString r = normalizar(ruta);
    return r.isEmpty() || tabsShell().contains(r);
}

bool TareasPendientesRutas::esSinBarra(const QString& ruta) {
    return sinBarra().contains(normalizar(ruta));
}

bool TareasPendientesRutas::esSuspendible(const QString& ruta) {
    const QString r = normalizar(ruta);
    return !r.isEmpty() && !esSinBarra(r) && !esTabShell(r);
}

QString TareasPendientesRutas::claveRecursoPara(const QString& ruta, const QVariant& args) {
    const QString r = normalizar(ruta);
    const QVariantMap m = args.toMap();
    for (const QString& k : clavesRecurso()) {
        if (!m.contains(k)) continue;
        const QVariant v = m.value(k);
        if (!v.isValid() || v.isNull()) continue;
        const QString t = v.toString().trimmed();
        if (!t.isEmpty() && t != u"null") return r + QStringLiteral("::") + t;
    }
    return r.isEmpty() ? QStringLiteral("activo") : r;
}

QString TareasPendientesRutas::tituloParaRuta(const QString& ruta) {
    const QString r = normalizar(ruta);
    const QString t = titulos().value(r);
    if (!t.isEmpty()) return t;
    if (r.isEmpty()) return QStringLiteral("Pantalla");
    const QStringList segmentos = r.split(u'/', Qt::SkipEmptyParts);
    if (segmentos.isEmpty()) return QStringLiteral("Pantalla");
    return QString(segmentos.last()).replace(u'-', u' ');
}

QVariantMap TareasPendientesRutas::capturarArgsActuales(const QVariant& argumentos) {
    QVariantMap r;
    if (argumentos.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap m = argumentos.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const QString k = it.key();
            if (k.isEmpty() || k == u"restaurarPendiente" || k == u"idTareaPendiente") continue;
            if (esValorGuardable(it.value())) r.insert(k, it.value());
        }
    }
    r.insert(QStringLiteral("restaurarPendiente"), true);
    return r;
}

} // namespace nuvra
