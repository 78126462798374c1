#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Lo que muestran los menús de los cargos automáticos, armado sin widgets: la hoja de un
// cargo y los renglones de cargos del menú de un subgrupo.
namespace nuvra {

struct CintaCargoAuto;
struct CintaCxcCliente;
struct CintaCxcGrupo;

// Las acciones de un cargo, en el orden en que el menú las ofrece.
enum class AccionCargoAuto {
    cobrarYa,
    adelantar,
    saltar,
    deshacerAdelanto,
    editar,
    cancelar,
    reanudar,
    abrirCinta
};

struct FilaAccionCargoAuto {
    AccionCargoAuto accion = AccionCargoAuto::cobrarYa;
    // Nombre del ícono de Material.
    QString icono;
    QString titulo;
    QString subtitulo;
    // Se dibuja con el color de error del tema.
    bool enError = false;
};

struct ContenidoMenuCargoAuto {
    QString titulo;
    QString monto;
    // Cliente (solo con "Abrir Cinta"), subgrupo y estado, unidos por " · ".
    QString lineaEstado;
    QStringList detalles;
    QList<FilaAccionCargoAuto> acciones;
};

// "Activo", "En pausa (sin subgrupo)", "Cancelado", "Terminado"; otro estado tal cual.
QString etiquetaEstadoCargoAuto(const QString& estado);
ContenidoMenuCargoAuto contenidoMenuCargoAuto(const CintaCargoAuto& cargo, bool conAbrirCinta = false);

// Un renglón de cargos del menú de un subgrupo: un cargo activo (abre su menú) o, sin
// cargo, "Cargo automático…" (crea uno en el subgrupo).
struct FilaCargoAutoSubgrupo {
    QString icono;
    QString titulo;
    QString subtitulo;
    std::optional<qint64> idCargo;
};

// Nada para "Descuentos"; sin cinta, solo el renglón de crear.
QList<FilaCargoAutoSubgrupo> filasCargoAutoSubgrupo(const std::optional<CintaCxcCliente>& cinta,
                                                    const CintaCxcGrupo& grupo);

// Los subgrupos en que puede seguir un cargo en pausa: los de la cinta, en su orden, menos
// el llamado exactamente "Descuentos".
QStringList sugerenciasSubgrupoCargoAuto(const std::optional<CintaCxcCliente>& cinta);

// Las claves de idempotencia de las escrituras que no deben repetirse.
QString claveCrearCargoAuto(qint64 idCliente, qint64 idCuenta);
QString claveCobrarYaCargoAuto(const CintaCargoAuto& cargo);
QString claveAdelantoCargoAuto(const CintaCargoAuto& cargo, int periodos);

// Los periodos que pide el diálogo de adelanto: el texto recortado como entero, 0 si no se
// lee. Solo 1 a 60 se aceptan.
int periodosTecleadosAdelanto(const QString& texto);
bool periodosAdelantoValidos(int periodos);

} // namespace nuvra
