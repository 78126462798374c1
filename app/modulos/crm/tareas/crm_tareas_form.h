#pragma once

#include "models/crm_models.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

struct DatosSerieTareaCrm;
struct DatosTareaCrm;
class ChipsDiasSemana;
class MapaPinUbicacionCampo;

struct OpcionesFormularioTareaCrm {
    std::optional<CrmTarea> editar{};
    std::optional<qint64> idServicio{};
    QString tituloServicio;
};

// Abre la página de alta o edición de una tarea y termina al cerrarse. No devuelve nada: quien
// la abrió vuelve a leer lo que muestra.
QCoro::Task<> mostrarFormularioTareaCrm(QWidget* contexto, OpcionesFormularioTareaCrm opciones = {});

struct UsuarioAsignableTarea {
    qint64 idUsuario = 0;
    QString nombre;
};

// El cuerpo del formulario: junta y revisa los campos y se los da al controlador de tareas,
// que decide entre el servidor y el outbox.
class FormularioTareaCrm : public QWidget {
    Q_OBJECT
public:
    enum Modo { hoy = 0, manana = 1, repetir = 2, fecha = 3 };
    enum Limite { indefinido = 0, nVeces = 1, hasta = 2 };

    FormularioTareaCrm(QList<UsuarioAsignableTarea> usuarios, QList<CrmServicio> hojas,
                       OpcionesFormularioTareaCrm opciones, QWidget* parent = nullptr);
    ~FormularioTareaCrm() override;

    // Cuando el guardado terminó bien (o el controlador ya avisó) y la página debe cerrarse.
    std::function<void()> alTerminar;
    // Dónde está el equipo al encender la ubicación.
    std::function<QCoro::Task<std::optional<std::pair<double, double>>>()> posicionDispositivo;

    QCoro::Task<> guardar();
    void cambiarModo(int modo);
    void cambiarLimite(int limite);
    QCoro::Task<> activarUbicacion(bool encender);
    QCoro::Task<> elegirHora();
    QCoro::Task<> elegirFechaEspecifica();
    QCoro::Task<> elegirFechaFin();

    bool esEdicion() const { return editar_ && editar_->idTarea.has_value(); }
    bool guardando() const { return guardando_; }
    int modo() const { return modo_; }
    QTime hora() const { return hora_; }
    QDate fechaElegida() const { return fecha_; }
    std::optional<qint64> idServicio() const { return idServicio_; }
    std::optional<qint64> asignado() const { return asignado_; }
    bool ubicacionEncendida() const { return ubicacion_; }
    QString textoLugar() const { return lugar_; }

    // La hora "H:mm" o "HH:mm" al principio del texto (lo que siga no cuenta); nada si no la hay
    // o no es una hora del día.
    static std::optional<QTime> parseHora_(const QString& texto);

private:
    // El alta o el cambio en el servidor; su falla la avisa guardar().
    QCoro::Task<> enviar_(bool serieNueva, DatosSerieTareaCrm serie, DatosTareaCrm tarea);
    void construir_();
    void redibujar_();
    void ponerMapa_();
    void preseleccionarAsignadoSesion_();

    QList<UsuarioAsignableTarea> usuarios_;
    QList<CrmServicio> hojas_;
    std::optional<CrmTarea> editar_;
    QString tituloServicio_;
    std::optional<qint64> asignado_;
    std::optional<qint64> idServicio_;
    int modo_ = hoy;
    int limite_ = indefinido;
    QDate fecha_;
    QTime hora_;
    QSet<int> dias_;
    QDate fechaFin_;
    bool ubicacion_ = false;
    double latitud_ = 19.4326;
    double longitud_ = -99.1332;
    QString lugar_;
    bool guardando_ = false;
    // La petición de posición en curso: al apagar la ubicación deja de contar.
    int pedidoPosicion_ = 0;

    QLineEdit* titulo_ = nullptr;
    QPlainTextEdit* notas_ = nullptr;
    QComboBox* asignar_ = nullptr;
    QButtonGroup* modos_ = nullptr;
    QWidget* seccionFecha_ = nullptr;
    QLabel* valorFecha_ = nullptr;
    QWidget* seccionRepetir_ = nullptr;
    std::unique_ptr<ChipsDiasSemana> chipsDias_;
    QButtonGroup* limites_ = nullptr;
    QWidget* seccionVeces_ = nullptr;
    QLineEdit* veces_ = nullptr;
    QWidget* seccionHasta_ = nullptr;
    QLabel* valorFechaFin_ = nullptr;
    QLabel* tituloHora_ = nullptr;
    QLabel* valorHora_ = nullptr;
    QLabel* notaAgenda_ = nullptr;
    QCheckBox* interruptorUbicacion_ = nullptr;
    QLabel* subtituloUbicacion_ = nullptr;
    QWidget* seccionMapa_ = nullptr;
    QVBoxLayout* contenedorMapa_ = nullptr;
    MapaPinUbicacionCampo* mapa_ = nullptr;
    QWidget* seccionHoja_ = nullptr;
    QComboBox* hoja_ = nullptr;

public:
    // Los botones del pie (la página los pone en su barra de acciones).
    QPushButton* botonCancelar = nullptr;
    QPushButton* botonGuardar = nullptr;
};

} // namespace nuvra
