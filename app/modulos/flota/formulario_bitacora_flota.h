#pragma once

#include "marco/json/json.h"
#include "modulos/flota/flota_controller.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class AppTextfieldRedondeado;
class SelectorImagenes;

// Lo que el formulario de bitácora muestra y edita mientras está abierto.
struct ValoresBitacora {
    bool edicion = false;
    qint64 idServicio = 0;
    QString tipo = QStringLiteral("ACEITE");
    QString titulo;
    QString odometro;
    QString mecanico;
    QString marcaPieza;
    QString proveedor;
    QString numeroSerie;
    QString costo;
    QString notas;
    QDate fecha;
    std::optional<QDate> garantiaPieza;
    std::optional<QDate> garantiaServicio;
    QList<FlotaDocumentoPendiente> documentos;
    // El tipo que reciben los archivos que se agreguen desde ahora.
    QString tipoNuevo = QStringLiteral("COMPROBANTE_MATERIAL");
    int documentosExistentes = 0;
    // Su año acota los calendarios.
    QDate abierto;
    // El aviso del envío que falló; el formulario vuelve con él arriba.
    QString falloEnvio;

    // Del servicio guardado o, sin él, uno nuevo con el odómetro de la unidad.
    static ValoresBitacora desde(const std::optional<Json>& servicio, const std::optional<Json>& unidad,
                                 QDate hoy);
};

// Los tipos de servicio y de documento: código y texto, en el orden de sus desplegables.
const QList<std::pair<QString, QString>>& tiposServicioBitacora();
const QList<std::pair<QString, QString>>& tiposDocumentoBitacora();

// El día de los primeros 10 caracteres del texto recortado; nada si no los hay o no es fecha.
std::optional<QDate> parseYmdBitacora(const Json* valor);
QString ymdBitacora(QDate fecha);

// El aviso que impide guardar, si lo hay: también un odómetro o costo que no es número.
std::optional<QString> faltaParaGuardarBitacora(const ValoresBitacora& v);
// Lo que se manda: textos recortados y los números leídos como montos tecleados ("12,500" es
// 12500); vacíos, el odómetro vale 0 y el costo no va.
ServicioBitacora servicioBitacoraDe(const ValoresBitacora& v);

// Un archivo elegido tal como llega del selector.
struct ArchivoLeidoBitacora {
    QString nombre;
    QByteArray bytes;
    qint64 tamano = 0;
};
inline constexpr qint64 kMaximoBytesDocumentoFlota = 10485760;
// Los que se aceptan como pendientes; el que pasa de 10 MB se avisa y se deja fuera.
QList<FlotaDocumentoPendiente> documentosDeArchivosBitacora(const QList<ArchivoLeidoBitacora>& archivos,
                                                            const QString& tipoDocumento);

// Pide archivos (fotos o PDF) al selector y los da como pendientes de ese tipo.
QCoro::Task<QList<FlotaDocumentoPendiente>> elegirArchivosDocumentoFlota(QString tipoDocumento);
// Una foto de la cámara o la galería como pendiente; nada si se cancela.
QCoro::Task<std::optional<FlotaDocumentoPendiente>> tomarFotoDocumentoFlota(QWidget* contexto,
                                                                            QString tipoDocumento,
                                                                            SelectorImagenes* picker = nullptr);
// Un pendiente: el PDF no se abre todavía; la foto se ve a pantalla completa.
// Se liga a la pantalla que lo pide: si se cierra mientras se decodifica, la foto ya no se abre.
QCoro::Task<> verDocumentoPendienteFlota(QWidget& contexto, FlotaDocumentoPendiente documento);
// El cuadro de 48 px del pendiente: la marca de PDF, o la foto decodificada fuera del hilo de
// la ventana.
QWidget* miniaturaDocumentoPendienteFlota(const FlotaDocumentoPendiente& documento);

// El cuerpo del formulario; edita los valores compartidos en cada cambio.
class FormularioBitacora : public QWidget {
    Q_OBJECT
public:
    FormularioBitacora(std::shared_ptr<ValoresBitacora> valores, std::shared_ptr<SelectorImagenes> picker = {},
                       QWidget* parent = nullptr);

    // Vuelve a armar las tarjetas de los pendientes.
    void rehacerDocumentos();
    // Marca el odómetro y el costo cuyo texto no es un número.
    void senalarNumerosInvalidos();

private:
    void pintarFechas_();
    QCoro::Task<> elegirFecha_(int cual);
    QCoro::Task<> agregarFoto_();
    QCoro::Task<> agregarArchivos_();

    std::shared_ptr<ValoresBitacora> v_;
    std::shared_ptr<SelectorImagenes> picker_;
    QWidget* campoTitulo_ = nullptr;
    AppTextfieldRedondeado* odometro_ = nullptr;
    AppTextfieldRedondeado* costo_ = nullptr;
    QPushButton* fecha_ = nullptr;
    QPushButton* garantiaPieza_ = nullptr;
    QPushButton* garantiaServicio_ = nullptr;
    QPushButton* quitarPieza_ = nullptr;
    QPushButton* quitarServicio_ = nullptr;
    QVBoxLayout* documentos_ = nullptr;
};

// Abre el formulario; da los valores al guardar, nada si se cancela o se cierra.
QCoro::Task<std::optional<ValoresBitacora>> abrirFormularioBitacora(ValoresBitacora valores, QWidget* contexto,
                                                                    std::shared_ptr<SelectorImagenes> picker = {});

} // namespace nuvra
