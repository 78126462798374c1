#pragma once

#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Lectores que comparten todos los registros del CRM. El servidor manda los números a
// veces como texto y las banderas como "S"/"N"; estos lectores nunca fallan.
namespace lecturaCrm {
// Entero: otro número se trunca; un texto que no es entero ("12.5") da nada.
std::optional<qint64> entero(const Json& j, std::string_view clave);
double doble(const Json& j, std::string_view clave);
// Nada cuando falta, es nulo o su texto queda en blanco.
std::optional<double> dobleOpcional(const Json& j, std::string_view clave);
// Fecha o fecha-hora ISO-8601; con "Z" o desfase queda en UTC, sin zona es hora local.
std::optional<QDateTime> fecha(const Json& j, std::string_view clave);
// Hora de pared: los dígitos de fecha y hora tal cual, como hora local, sin aplicar la
// zona que traiga ("2025-03-09T10:30:00Z" son las 10:30 locales).
std::optional<QDateTime> fechaWallClock(const Json& j, std::string_view clave);
std::optional<QDateTime> fechaWallClockDeTexto(const QString& texto);
// Solo "S" o "s" es verdadero; un true de JSON no lo es.
bool bandera(const Json& j, std::string_view clave);
QString texto(const Json& j, std::string_view clave, const QString& porOmision = {});
// Los elementos objeto de la lista del miembro, en orden; cualquier otra cosa da vacía.
template <class T> QList<T> objetos(const Json& j, std::string_view clave) {
    QList<T> salida;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return salida;
    for (const Json& e : *v) {
        if (e.is_object()) salida.push_back(T::fromJson(e));
    }
    return salida;
}
} // namespace lecturaCrm

// "AAAA-MM-DDTHH:MM:SS" con los campos del propio valor, sin zona ni fracción.
QString wallClockIso(const QDateTime& momento);
// ISO-8601 con milisegundos, y "Z" cuando el valor está en UTC.
QString isoCrm(const QDateTime& momento);

// Una actividad o seguimiento de un cliente.
struct CrmActividad {
    qint64 idCliente = 0;
    std::optional<qint64> idVenta{};
    QString tipo = QStringLiteral("NOTA");
    QString titulo;
    QString detalle;
    QString proximaAccion;
    std::optional<QDateTime> fechaProxima{};
    QString estado = QStringLiteral("ABIERTA");

    static CrmActividad fromJson(const Json& j);
    Json toJson() const;
};

// Una cita de la agenda.
struct CrmAgendaItem {
    std::optional<qint64> idAgenda{};
    std::optional<qint64> idCliente{};
    std::optional<qint64> idProveedor{};
    std::optional<qint64> idServicio{};
    std::optional<qint64> idUsuario{};
    bool asignadaATodos = false;
    // El servidor ya avisa a la hora de inicio: el equipo no programa ese recordatorio.
    bool avisoHoraServidor = false;
    QString titulo;
    QString notas;
    QDateTime fechaHoraInicio = ahora();
    qint64 duracionMinutos = 60;
    qint64 recordarMinutosAntes = 60;
    bool avisarUnDiaAntes = true;
    QString estado = QStringLiteral("PENDIENTE");
    bool completada = false;
    QString nombreCliente;
    QString nombreProveedor;
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    QString direccionTexto;

    bool tieneDestino() const;
    bool esPendiente() const;
    bool esCancelada() const;
    bool esCompletada() const;
    bool esVencida() const;
    QString etiquetaContacto() const;
    CrmAgendaItem copyWith(std::optional<qint64> idAgendaNuevo, std::optional<qint64> idClienteNuevo) const;

    static CrmAgendaItem fromJson(const Json& j);
    Json toJson() const;
};

// Tipos de hoja de trabajo: el tipo decide qué ficha de campo se llena en sitio.
QString normalizarTipoHojaTrabajo(const QString& tipo);
QString etiquetaTipoHojaTrabajo(const QString& tipo);
bool hojaTrabajoEsCotizacion(const QString& tipo);
bool hojaConFichaCotizacion(const QString& tipo);
bool hojaConFichaSoftware(const QString& tipo);
bool hojaConFichaCamaras(const QString& tipo);
bool hojaConFichaComputo(const QString& tipo);

// Los códigos de una lista guardada como texto separado ("A, B|C"), recortados y sin vacíos.
QStringList partesLista(const QString& texto, const QString& separadores);

// Recepción de una computadora o impresora. `contrasenaEquipo` es la del cliente: nunca
// se escribe en la consola, y sin conexión solo se guarda cifrada.
struct CrmFichaComputo {
    std::optional<qint64> idFicha{};
    qint64 idServicio = 0;
    QString modalidad;
    QString tipoEquipo;
    QString marca;
    QString modelo;
    QString numeroSerie;
    QString sistemaOperativo;
    QString capacidadRam;
    QString almacenamiento;
    QString fallaReportada;
    QString contrasenaEquipo;
    QString accesorios;
    QString otrosAccesorios;
    QString enciende;
    QString muestraImagen;
    QString cargaBateria;
    QString tecladoFunciona;
    QString humedadMojado;
    QString golpesRayones;
    QString pantallaDanada;
    QString imprime;
    QString alimentaPapel;
    QString tieneCartuchos;
    QString observaciones;

    bool esImpresora() const;
    QStringList listaAccesorios() const { return partesLista(accesorios, QStringLiteral(",")); }
    // Reemplaza todo menos los dos ids.
    CrmFichaComputo copyWith(const CrmFichaComputo& datos) const;
    static CrmFichaComputo fromJson(const Json& j);
    Json toJson() const;
};

struct CrmFichaCamaras {
    std::optional<qint64> idFicha{};
    qint64 idServicio = 0;
    QString modalidad;
    QString direccionSitio;
    QString tipoInstalacion;
    qint64 camarasEstimadas = 0;
    qint64 camarasRevisadas = 0;
    QString dvrNvr;
    QString marcaModeloDvr;
    QString cableado;
    QString alimentacionPoE;
    QString grabacionOk;
    QString visionNocturnaOk;
    QString accesoRemotoOk;
    QString fallasDetectadas;
    QString trabajoRealizado;
    QString observaciones;

    CrmFichaCamaras copyWith(const CrmFichaCamaras& datos) const;
    static CrmFichaCamaras fromJson(const Json& j);
    Json toJson() const;
};

struct CrmFichaSoftware {
    std::optional<qint64> idFicha{};
    qint64 idServicio = 0;
    QString modalidad;
    QString sistemaModulo;
    QString solicitudCliente;
    QString ambiente;
    QString usuariosAfectados;
    double tiempoEstimadoHoras = 0;
    QString accesosEntregados;
    QString capacitacionRealizada;
    QString asistentes;
    QString resultado;
    QString observaciones;

    CrmFichaSoftware copyWith(const CrmFichaSoftware& datos) const;
    static CrmFichaSoftware fromJson(const Json& j);
    Json toJson() const;
};

struct CrmFichaCotizacion {
    std::optional<qint64> idFicha{};
    qint64 idServicio = 0;
    QString rubroCotizado;
    QString direccionSitio;
    QString alcanceSolicitado;
    QString necesidadesDetectadas;
    QString incluyeMateriales;
    bool incluyeCotizacion = false;
    qint64 vigenciaDias = 15;
    QString condicionesComerciales;
    QString observaciones;

    QStringList rubros() const { return partesLista(rubroCotizado, QStringLiteral(",|;")); }
    CrmFichaCotizacion copyWith(const CrmFichaCotizacion& datos) const;
    static CrmFichaCotizacion fromJson(const Json& j);
    Json toJson() const;
};

// El levantamiento de las hojas antiguas: solo se lee.
struct CrmFichaLevantamiento {
    QString direccionSitio;
    QString tipoInstalacion;
    qint64 camarasEstimadas = 0;
    QString cableado;
    QString dvrNvr;
    QString observaciones;

    static CrmFichaLevantamiento fromJson(const Json& j);
    Json toJson() const;
};

struct CrmServicioMaterial {
    std::optional<qint64> idMaterial{};
    std::optional<qint64> idArticulo{};
    QString descripcion;
    double cantidad = 0;
    double precioUnitario = 0;
    std::optional<qint64> idVenta{};
    QString notas;
    QString folioVenta;

    static CrmServicioMaterial fromJson(const Json& j);
    Json toJson() const;
};

struct CrmEvidencia {
    std::optional<qint64> idEvidencia{};
    QString caption;
    QString accessUrl;

    static CrmEvidencia fromJson(const Json& j);
};

struct CrmDocumentoVinculado {
    qint64 idVenta = 0;
    QString folio;
    QString tipoDocumento;

    QString etiqueta() const;
    static CrmDocumentoVinculado fromJson(const Json& j);
};

struct CambiosCrmServicio;

// Una hoja de trabajo: un servicio para un cliente o para el público en general.
struct CrmServicio {
    std::optional<qint64> idServicio{};
    qint64 idCliente = 0;
    std::optional<qint64> idSucursal{};
    std::optional<qint64> idVenta{};
    std::optional<qint64> idUsuarioAsignado{};
    QString tipo = QStringLiteral("COTIZACION");
    QString titulo;
    QString descripcion;
    QString estado = QStringLiteral("ABIERTA");
    std::optional<QDateTime> fechaProgramada{};
    std::optional<QDateTime> fechaCierre{};
    QString informe;
    QString observacionesTrabajo;
    bool vistoBuenoAdmin = false;
    QString vistoBuenoAdminPor;
    std::optional<QDateTime> vistoBuenoAdminFecha{};
    std::optional<qint64> idRecursoFirmaCliente{};
    QString firmaClienteUrl;
    std::optional<qint64> idRecursoFirmaTecnico{};
    QString firmaTecnicoUrl;
    QString folioVenta;
    QString tipoDocumentoVenta;
    QString nombreCliente;
    QString nombreSucursal;
    QString direccionSucursal;
    std::optional<double> latitudSucursal{};
    std::optional<double> longitudSucursal{};
    QString nombreUsuarioAsignado;
    QList<CrmEvidencia> evidencias{};
    std::optional<CrmFichaLevantamiento> fichaLevantamiento{};
    std::optional<CrmFichaCamaras> fichaCamaras{};
    std::optional<CrmFichaComputo> fichaComputo{};
    std::optional<CrmFichaSoftware> fichaSoftware{};
    std::optional<CrmFichaCotizacion> fichaCotizacion{};
    QList<CrmServicioMaterial> materiales{};
    QList<CrmDocumentoVinculado> documentosVinculados{};
    std::optional<qint64> idUsuarioBloqueo{};
    std::optional<QDateTime> bloqueoHasta{};
    QString nombreUsuarioBloqueo;
    bool bloqueoActivo = false;

    bool tieneFirmaCliente() const { return !firmaClienteUrl.trimmed().isEmpty(); }
    bool tieneFirmaTecnico() const { return !firmaTecnicoUrl.trimmed().isEmpty(); }
    bool estaCerrada() const { return estado.trimmed().toUpper() == QStringLiteral("CERRADA"); }
    QString nombreClienteMostrar() const;
    QString nombreSucursalMostrar() const;
    QString sucursalConDireccionCompleta() const;
    QList<CrmDocumentoVinculado> documentosEfectivos() const;
    // Quién tiene el candado: el usuario lo tiene cuando está activo y es él.
    bool bloqueoEsDe(qint64 idUsuario) const;
    // Nombre de quien lo tiene, o "otro usuario".
    QString nombreQuienBloquea() const;
    CrmServicio copyWith(const CambiosCrmServicio& cambios) const;

    static CrmServicio fromJson(const Json& j);
    Json toJson(bool incluirCliente = true) const;
};

// Los campos que cambia CrmServicio::copyWith; lo que no se da queda igual.
struct CambiosCrmServicio {
    std::optional<bool> bloqueoActivo{};
    std::optional<QDateTime> bloqueoHasta{};
    std::optional<QString> direccionSucursal{};
    std::optional<QList<CrmDocumentoVinculado>> documentosVinculados{};
    std::optional<QString> estado{};
    std::optional<QList<CrmEvidencia>> evidencias{};
    std::optional<QDateTime> fechaCierre{};
    std::optional<CrmFichaCamaras> fichaCamaras{};
    std::optional<CrmFichaComputo> fichaComputo{};
    std::optional<CrmFichaCotizacion> fichaCotizacion{};
    std::optional<CrmFichaLevantamiento> fichaLevantamiento{};
    std::optional<CrmFichaSoftware> fichaSoftware{};
    std::optional<QString> firmaClienteUrl{};
    std::optional<QString> firmaTecnicoUrl{};
    std::optional<QString> folioVenta{};
    std::optional<qint64> idCliente{};
    std::optional<qint64> idRecursoFirmaCliente{};
    std::optional<qint64> idRecursoFirmaTecnico{};
    std::optional<qint64> idSucursal{};
    std::optional<qint64> idUsuarioBloqueo{};
    std::optional<qint64> idVenta{};
    std::optional<QString> informe{};
    std::optional<double> latitudSucursal{};
    std::optional<double> longitudSucursal{};
    std::optional<QList<CrmServicioMaterial>> materiales{};
    std::optional<QString> nombreCliente{};
    std::optional<QString> nombreSucursal{};
    std::optional<QString> nombreUsuarioBloqueo{};
    std::optional<QString> observacionesTrabajo{};
    std::optional<QString> tipoDocumentoVenta{};
    bool limpiarFechaCierre = false;
    bool limpiarSucursal = false;
};

// El nombre de quien tiene el candado según la respuesta 409 al pedirlo ("detalles" o
// el mensaje "La está usando …"); "otro usuario" si no se sabe.
QString nombreBloqueoDeRespuesta(const Json& respuesta);

struct CrmTareaNota {
    QString texto;
    std::optional<QDateTime> creadoEn{};
    QString nombreUsuario;

    static CrmTareaNota fromJson(const Json& j);
};

struct CrmTarea {
    std::optional<qint64> idTarea{};
    QString titulo;
    QString descripcion;
    std::optional<qint64> idUsuarioAsignado{};
    // Un día: "AAAA-MM-DD" se lee como la medianoche local.
    std::optional<QDateTime> fechaProgramada{};
    QString horaRecordatorio = QStringLiteral("08:00");
    qint64 recordarMinutosAntes = 60;
    QString estado = QStringLiteral("PENDIENTE");
    std::optional<qint64> idSerie{};
    std::optional<qint64> idAgenda{};
    std::optional<qint64> idServicio{};
    QString tituloServicio;
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    QString direccionTexto;
    QString nombreAsignado;
    QList<CrmTareaNota> notas{};

    bool esPendiente() const { return estado.toUpper() == QStringLiteral("PENDIENTE"); }
    // La hora de omisión ("08:00") cuenta como sin hora elegida, salvo en citas y series.
    bool tieneHoraProgramada() const;

    static CrmTarea fromJson(const Json& j);
    Json toJson() const;
};

// El límite de una serie de tareas: "INDEFINIDO", "REPETICIONES" o "FECHA". Las series
// antiguas dicen "HASTA_FECHA" o "N_VECES"; sin límite es indefinida.
QString tipoLimiteSerieTarea(const Json& serie);

// Fecha de las tareas: "AAAA-MM-DD" es la medianoche local; lo demás, ISO-8601 con su zona.
std::optional<QDateTime> fechaTareaCrm(const Json& j, std::string_view clave);

} // namespace nuvra
